// The formula parser: one recursive call per nesting level, each with its own stacks of operands
// and of operators whose operands are still to come.

#include <string>

#include "core/ZException.h"
#include "core/ZPointerArray.h"
#include "core/ZStringFormatter.h"
#include "plugin/parameters/ZExpression.h"

namespace {

struct ZNamedConstant {
  const char* name;
  double value;
};

constexpr ZNamedConstant kConstants[] = {{"pi", 3.141592653589793},
                                         {"e", 2.718281828459045},
                                         {"ln2", 0.6931471805599453},
                                         {"sqrt2", 1.4142135623730951}};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
char16_t FoldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }
bool EndsOperatorToken(char16_t c) {
  return IsDigit(c) || IsLetter(c) || c == u'-' || c == u'!' || c == u'(' || c == u',';
}

[[noreturn]] void Throw(const ZString& message) { throw ZException(ZString(), message, 0); }
[[noreturn]] void Fail(const ZString& format, const ZString& a) {
  Throw(ZStringFormatter(format).AppendString(a).GetOutput());
}
[[noreturn]] void Fail(const ZString& format, const ZString& a, const ZString& b) {
  Throw(ZStringFormatter(format).AppendString(a).AppendString(b).GetOutput());
}

template <class Stack, class Node>
void Push(Stack& stack, std::unique_ptr<Node> node) {
  stack.Push(node.get());
  node.release();
}

class ZExpressionParser {
 public:
  ZExpressionParser(const ZString& text, const ZExpression& table)
      : text_(text), table_(table), length_(text.Length()) {}

  int32_t GetPosition() const noexcept { return position_; }
  int32_t GetUnknownNames() const noexcept { return unknownNames_; }

  // Parses up to and including the first ')' or ',' of this level, or to the end of the text.
  std::unique_ptr<ZExpressionNode> ParseLevel(int32_t depth) {
    if (depth > ZExpression::kMaxNesting) Fail("Expression '{0}' is nested too deeply.", text_);
    Level level{{}, {}, false, depth};
    while (position_ < length_) {
      const char16_t c = text_[position_];
      if (c == u')' || c == u',') {
        ++position_;
        break;
      }
      if (c == u'(') {
        ++position_;
        Push(level.operands, ParseLevel(depth + 1));
        level.afterOperator = false;
      } else if (IsDigit(c) || (c == u'-' && level.afterOperator && IsDigit(text_[position_ + 1]))) {
        Push(level.operands, ParseNumber());
        level.afterOperator = false;
      } else if (IsLetter(c)) {
        ParseIdentifier(level);
      } else {
        ParseOperatorToken(level);
      }
    }
    Reduce(level, false, 65535);
    if (level.operands.Count() == 0) Fail("Expression '{0}' is empty.", text_);
    if (level.operands.Count() > 1) Fail("Expression '{0}' could not be completely parsed.", text_);
    return PopOperand(level);
  }

 private:
  struct Level {
    ZPointerArray<ZExpressionNode> operands;
    ZPointerArray<ZExpressionOperation> operators;
    bool afterOperator;  // an operand is expected next
    int32_t depth;
  };

  static std::unique_ptr<ZExpressionNode> PopOperand(Level& level) {
    const int32_t last = level.operands.Count() - 1;
    std::unique_ptr<ZExpressionNode> node(level.operands[last]);
    level.operands.RemoveAt(last, true, false);
    return node;
  }

  // Digits and dots, then an exponent that must carry its sign.
  std::unique_ptr<ZExpressionNode> ParseNumber() {
    const int32_t start = position_++;
    while (IsDigit(text_[position_]) || text_[position_] == u'.') ++position_;
    if (FoldCase(text_[position_]) == u'e') {
      if (text_[position_ + 1] != u'+' && text_[position_ + 1] != u'-')
        Throw("Invalid floating point number.");
      position_ += 2;
      while (IsDigit(text_[position_])) ++position_;
    }
    return std::make_unique<ZExpressionConstant>(text_.Mid(start, position_ - start).ToNumber());
  }

  // Whether `name` spells the units [start, start + count), ASCII case ignored.
  bool Spells(const char* name, int32_t start, int32_t count) const {
    for (int32_t i = 0; i < count; ++i)
      if (name[i] == 0 || FoldCase(text_[start + i]) != FoldCase(static_cast<unsigned char>(name[i])))
        return false;
    return name[count] == 0;
  }

  void ParseIdentifier(Level& level) {
    const int32_t start = position_;
    while (IsLetter(text_[position_]) || IsDigit(text_[position_])) ++position_;
    const int32_t count = position_ - start;
    for (const ZNamedConstant& constant : kConstants) {
      if (Spells(constant.name, start, count)) {
        PushOperand(level, std::make_unique<ZExpressionConstant>(constant.value));
        return;
      }
    }
    for (const ZExpressionOperator& op : ZExpressionOperators) {
      if (Spells(op.name, start, count)) {
        ApplyOperator(level, op);
        return;
      }
    }
    PushOperand(level, NameOperand(start, count));
  }

  // The longest operator name that starts the token, so that «<=» is one operator and «+*» two;
  // the prefix forms only where an operand is expected.
  void ParseOperatorToken(Level& level) {
    const int32_t start = position_++;
    while (position_ < length_ && !EndsOperatorToken(text_[position_])) ++position_;
    const int32_t count = position_ - start;
    const bool prefixAllowed = level.operands.Count() == 0 || level.afterOperator;
    const ZExpressionOperator* best = nullptr;
    int32_t bestLength = 0;
    for (const ZExpressionOperator& op : ZExpressionOperators) {
      if (IsPrefixOperator(op) && !prefixAllowed) continue;
      const int32_t length = static_cast<int32_t>(std::char_traits<char>::length(op.name));
      if (length > bestLength && length <= count && Spells(op.name, start, length)) {
        best = &op;
        bestLength = length;
      }
    }
    if (best == nullptr) {
      PushOperand(level, NameOperand(start, count));
      return;
    }
    position_ = start + bestLength;
    ApplyOperator(level, *best);
  }

  // A variable of the table, or 0 for a name that means nothing.
  std::unique_ptr<ZExpressionNode> NameOperand(int32_t start, int32_t count) {
    const int32_t index = table_.FindVariable(text_.Mid(start, count));
    if (index >= 0) return std::make_unique<ZExpressionVariable>(index);
    ++unknownNames_;
    return std::make_unique<ZExpressionConstant>(0.0);
  }

  static void PushOperand(Level& level, std::unique_ptr<ZExpressionNode> node) {
    Push(level.operands, std::move(node));
    level.afterOperator = false;
  }

  void ApplyOperator(Level& level, const ZExpressionOperator& op) {
    Reduce(level, true, op.priority);
    if (op.arity > 0) Push(level.operators, ZExpressionOperation::Create(op));
    if (op.isFunction == 0) {
      level.afterOperator = true;
      return;
    }
    if (text_[position_] != u'(') Fail("Invalid function in '{0}'.", text_);
    ++position_;
    // The comma count is not checked: a surplus argument is left over at the outer level.
    for (int32_t i = 0; i < op.arity; ++i) Push(level.operands, ParseLevel(level.depth + 1));
    level.afterOperator = false;
  }

  // Builds pending operators whose priority is within the limit; equal priorities group from
  // the left. A pending prefix operator still waiting for its operand is left alone on request.
  void Reduce(Level& level, bool stopAtPendingPrefix, int32_t priorityLimit) const {
    while (level.operators.Count() > 0) {
      const int32_t last = level.operators.Count() - 1;
      ZExpressionOperation* top = level.operators[last];
      const ZExpressionOperator& op = top->GetOperator();
      if (op.priority > priorityLimit) return;
      if (level.operands.Count() < op.arity) {
        if (stopAtPendingPrefix && op.arity < 2) return;
        Fail("Not enough arguments for '{0}' in '{1}'.", ZString::FromCString(op.name), text_);
      }
      for (int32_t i = op.arity - 1; i >= 0; --i) top->SetChild(i, PopOperand(level));
      level.operators.RemoveAt(last, true, false);
      Push(level.operands, std::unique_ptr<ZExpressionNode>(top));
    }
  }

  const ZString& text_;
  const ZExpression& table_;
  const int32_t length_;
  int32_t position_ = 0;
  int32_t unknownNames_ = 0;
};

}  // namespace

std::unique_ptr<ZExpressionNode> ZExpression::Parse(ZString text, const ZExpression& table) {
  return Parse(std::move(text), table, nullptr);
}

std::unique_ptr<ZExpressionNode> ZExpression::Parse(ZString text, const ZExpression& table,
                                                    int32_t* unknownNames) {
  text.RemoveWhitespace();
  if (text.Length() > kMaxLength) Throw("Expression is too long.");
  ZExpressionParser parser(text, table);
  std::unique_ptr<ZExpressionNode> root = parser.ParseLevel(0);
  if (parser.GetPosition() < text.Length())
    Fail("Expression '{0}' terminated before ending.", text);
  if (unknownNames != nullptr) *unknownNames = parser.GetUnknownNames();
  return root;
}
