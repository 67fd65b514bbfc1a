#include "plugin/algorithm/ZAlgorithmParser.h"

#include "core/ZException.h"
#include "core/ZStringArray.h"
#include "core/ZStringFormatter.h"
#include "plugin/algorithm/ZAlgorithmContainers.h"
#include "plugin/algorithm/ZCombNode.h"
#include "plugin/algorithm/ZCompanderNode.h"
#include "plugin/algorithm/ZCompressorNode.h"
#include "plugin/algorithm/ZEzShaperNode.h"
#include "plugin/algorithm/ZFeedbackNode.h"
#include "plugin/algorithm/ZFilterNodes.h"
#include "plugin/algorithm/ZFormulaNode.h"
#include "plugin/algorithm/ZHysteresisNode.h"
#include "plugin/algorithm/ZLevelNodes.h"
#include "plugin/algorithm/ZRatioNode.h"
#include "plugin/algorithm/ZReductionNodes.h"
#include "plugin/algorithm/ZSaturationNode.h"
#include "plugin/algorithm/ZShaperNode.h"

namespace {

using ZAlgorithmNodeMaker = std::unique_ptr<ZAlgorithmNode> (*)(int32_t type);

struct ZAlgorithmWord {
  const char* word;
  const char* shortForm;  // null when the word has none
  ZAlgorithmNodeMaker make;
  int32_t type;
  bool delay = false;  // the node keeps a delay ring per channel
};

template <typename Node>
std::unique_ptr<ZAlgorithmNode> MakeAlgorithmNode(int32_t) {
  return std::make_unique<Node>();
}

template <typename Node>
std::unique_ptr<ZAlgorithmNode> MakeAlgorithmFilter(int32_t type) {
  return std::make_unique<Node>(type);
}

constexpr ZAlgorithmWord kAlgorithmWords[] = {
    {"serial", "s", MakeAlgorithmNode<ZSerialNode>, 0},
    {"parallel", "p", MakeAlgorithmNode<ZParallelNode>, 0},
    {"channel", nullptr, MakeAlgorithmNode<ZChannelNode>, 0},
    {"feedback", "fb", MakeAlgorithmNode<ZFeedbackNode>, 0, true},
    {"feedbackcomb", "fbcomb", MakeAlgorithmNode<ZFeedbackCombNode>, 0, true},
    {"level", "l", MakeAlgorithmNode<ZLevelNode>, 0},
    {"levelc", "lc", MakeAlgorithmNode<ZLevelCNode>, 0},
    {"comb", "c", MakeAlgorithmNode<ZCombNode>, 0, true},
    {"compressor", nullptr, MakeAlgorithmNode<ZCompressorNode>, 0},
    {"compander", nullptr, MakeAlgorithmNode<ZCompanderNode>, 0},
    {"saturation", "sat", MakeAlgorithmNode<ZSaturationNode>, 0},
    {"ezshaper", nullptr, MakeAlgorithmNode<ZEzShaperNode>, 0},
    {"shaper", nullptr, MakeAlgorithmNode<ZShaperNode>, 0},
    {"hysteresis", "hyst", MakeAlgorithmNode<ZHysteresisNode>, 0},
    {"bitreduction", "bitredu", MakeAlgorithmNode<ZBitReductionNode>, 0},
    {"srreduction", "srredu", MakeAlgorithmNode<ZSampleRateReductionNode>, 0},
    {"ratio", nullptr, MakeAlgorithmNode<ZRatioNode>, 0},
    {"expression", "expr", MakeAlgorithmNode<ZFormulaNode>, 0},
    {"peakfast", nullptr, MakeAlgorithmFilter<ZFastFilterNode>, 0},
    {"lowpassfast", "lpfast", MakeAlgorithmFilter<ZFastFilterNode>, 1},
    {"highpassfast", "hpfast", MakeAlgorithmFilter<ZFastFilterNode>, 2},
    {"bandpassfast", "bpfast", MakeAlgorithmFilter<ZFastFilterNode>, 3},
    {"notchfast", nullptr, MakeAlgorithmFilter<ZFastFilterNode>, 4},
    {"peak", nullptr, MakeAlgorithmFilter<ZFilterNode>, 0},
    {"peakanalog", nullptr, MakeAlgorithmFilter<ZFilterNode>, 1},
    {"lowshelf", "ls", MakeAlgorithmFilter<ZFilterNode>, 2},
    {"highshelf", "hs", MakeAlgorithmFilter<ZFilterNode>, 3},
    {"lowpass", "lp", MakeAlgorithmFilter<ZFilterNode>, 4},
    {"highpass", "hp", MakeAlgorithmFilter<ZFilterNode>, 5},
    {"bandpass", "bp", MakeAlgorithmFilter<ZFilterNode>, 8},
    {"notch", nullptr, MakeAlgorithmFilter<ZFilterNode>, 9},
    {"allpass", "ap", MakeAlgorithmFilter<ZFilterNode>, 10},
    {"allpass6", "ap6", MakeAlgorithmFilter<ZFilterNode>, 11},
    {"lowpass6", "lp6", MakeAlgorithmFilter<ZFilterNode>, 14},
    {"highpass6", "hp6", MakeAlgorithmFilter<ZFilterNode>, 15},
};

bool AlgorithmIsDigit(char16_t u) { return u >= '0' && u <= '9'; }
bool AlgorithmIsLetter(char16_t u) { return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'); }

// The whole word against an ASCII name, ignoring ASCII case.
bool AlgorithmWordIs(const std::u16string& word, const char* name) {
  if (name == nullptr) return false;
  size_t i = 0;
  for (; i < word.size() && name[i] != '\0'; ++i) {
    const char16_t u = AlgorithmIsLetter(word[i]) ? (word[i] | 0x20) : word[i];
    if (u != static_cast<char16_t>(name[i])) return false;
  }
  return i == word.size() && name[i] == '\0';
}

ZString AlgorithmText(const std::u16string& units) {
  return ZString(units.data(), static_cast<int32_t>(units.size()));
}

[[noreturn]] void AlgorithmFail(const char* message) {
  throw ZException(ZString(), ZString::FromCString(message), 0);
}

[[noreturn]] void AlgorithmFail(const char* format, const ZString& argument) {
  throw ZException(
      ZString(), ZStringFormatter(ZString::FromCString(format)).AppendString(argument).GetOutput(),
      0);
}

// The text with every "/* … */" comment removed (comments do not nest; a "/" left in front of a
// removed comment and a "*" after it form a new opening), then every unit up to U+0020.
std::u16string AlgorithmStripText(const ZString& text) {
  std::u16string kept;
  kept.reserve(static_cast<size_t>(text.Length()));
  const int32_t length = text.Length();
  for (int32_t i = 0; i < length; ++i) {
    const char16_t u = text.At(i);
    int32_t searchFrom = -1;
    if (u == '*' && !kept.empty() && kept.back() == '/') {
      kept.pop_back();
      searchFrom = i + 1;
    } else if (u == '/' && i + 1 < length && text.At(i + 1) == '*') {
      searchFrom = i + 2;
    }
    if (searchFrom < 0) {
      kept.push_back(u);
      continue;
    }
    int32_t end = searchFrom;
    while (end + 1 < length && !(text.At(end) == '*' && text.At(end + 1) == '/')) ++end;
    if (end + 1 >= length) AlgorithmFail("Unfinished comments. Use \"/* comment */\" syntax.");
    i = end + 1;
  }
  std::u16string stripped;
  stripped.reserve(kept.size());
  for (const char16_t u : kept) {
    if (u > 32) stripped.push_back(u);
  }
  return stripped;
}

}  // namespace

std::unique_ptr<ZAlgorithmNode> ZAlgorithmParser::Parse(ZString text, int32_t channels) {
  if (text.Length() > kMaxTextLength) {
    AlgorithmFail("Algorithm text is longer than {0} characters.",
                  ZString::FromInteger(kMaxTextLength, 10, 0, u' '));
  }
  ZAlgorithmParser parser(AlgorithmStripText(text), channels);
  if (parser.AtEnd()) return nullptr;
  std::unique_ptr<ZAlgorithmNode> first;
  const char16_t lead = parser.text_[0];
  if (lead != '#' && !AlgorithmIsDigit(lead)) {
    first = parser.ParseNodes(nullptr, 0);
    if (parser.AtEnd()) return first;
  }
  auto root = std::make_unique<ZSerialNode>();
  if (first) root->AddChild(std::move(first));
  parser.ParseNodes(root.get(), 1);
  return root;
}

ZString ZAlgorithmParser::Rest() const {
  return AlgorithmText(text_.substr(position_ < text_.size() ? position_ : text_.size()));
}

std::unique_ptr<ZAlgorithmNode> ZAlgorithmParser::CreateNode(const std::u16string& word) {
  if (++nodes_ > kMaxNodes) {
    AlgorithmFail("Algorithm has more than {0} processors.",
                  ZString::FromInteger(kMaxNodes, 10, 0, u' '));
  }
  if (word.empty()) return std::make_unique<ZSerialNode>();
  for (const ZAlgorithmWord& entry : kAlgorithmWords) {
    if (AlgorithmWordIs(word, entry.word) || AlgorithmWordIs(word, entry.shortForm)) {
      if (entry.delay && ++delayNodes_ > kMaxDelayNodes) {
        AlgorithmFail("Algorithm has more than {0} delay processors.",
                      ZString::FromInteger(kMaxDelayNodes, 10, 0, u' '));
      }
      return entry.make(entry.type);
    }
  }
  AlgorithmFail("Unknown processor '{0}'.", AlgorithmText(word));
}

std::u16string ZAlgorithmParser::ReadParameterText() {
  ++position_;  // the "("
  int32_t depth = 1;
  for (size_t i = position_; i < text_.size(); ++i) {
    if (text_[i] == '(') {
      ++depth;
    } else if (text_[i] == ')') {
      if (depth == 1) {
        std::u16string parameters = text_.substr(position_, i - position_);
        position_ = i + 1;
        return parameters;
      }
      --depth;
    }
  }
  AlgorithmFail("Ending parameter bracket ')' is missing at '{0}'.", Rest());
}

std::unique_ptr<ZAlgorithmNode> ZAlgorithmParser::ParseNodes(ZAlgorithmNode* parent,
                                                             int32_t depth) {
  while (!AtEnd()) {
    const char16_t lead = text_[position_];
    if (lead == ';') {
      ++position_;
      continue;
    }
    if (lead == ']') {
      ++position_;
      return nullptr;
    }
    // Count: digits (saturating, so that a long run is refused like any count above 10) or "#".
    int32_t count = 1;
    if (AlgorithmIsDigit(lead) || lead == '#') {
      if (lead == '#') {
        count = channels_;
        ++position_;
      } else {
        count = 0;
        for (; !AtEnd() && AlgorithmIsDigit(text_[position_]); ++position_) {
          count = std::min(count * 10 + (text_[position_] - '0'), 1000000);
        }
      }
      if (parent == nullptr && count >= 2) {
        AlgorithmFail("Incorrect algorithm - multiply without parent processor.");
      }
      if (count > kMaxCount) AlgorithmFail("Count above 10 cannot be accepted.");
      if (AtEnd()) AlgorithmFail("Unexpected end of the algorithm.");
    }
    // Head: "[" (an anonymous group, left for the block step) or a word.
    std::u16string word;
    if (text_[position_] != '[') {
      if (!AlgorithmIsLetter(text_[position_])) {
        AlgorithmFail("Incorrect algorithm definition at '{0}'.", Rest());
      }
      const size_t start = position_;
      while (!AtEnd() &&
             (AlgorithmIsLetter(text_[position_]) || AlgorithmIsDigit(text_[position_]))) {
        ++position_;
      }
      word = text_.substr(start, position_ - start);
    }
    ZStringArray list;
    if (!AtEnd() && text_[position_] == '(') {
      AlgorithmText(ReadParameterText()).Split(u';', list, ZString());
    }
    // Every repetition gets its own nodes; a count of 0 still builds (and so checks) one
    // element with its block, then drops it.
    const int32_t repetitions = count > 0 ? count : 1;
    for (int32_t r = 0; r < repetitions; ++r) {
      std::unique_ptr<ZAlgorithmNode> node = CreateNode(word);
      node->SetParameters(list);
      ZAlgorithmNode* const built = node.get();
      if (parent != nullptr && count > 0 && !parent->AddChild(std::move(node))) {
        AlgorithmFail("Could not add '{0}', parent doesn't accept subprocessors.",
                      AlgorithmText(word));
      }
      if (!AtEnd() && text_[position_] == '[') {
        if (depth + 1 > kMaxDepth) {
          AlgorithmFail("Algorithm nesting is deeper than {0} levels.",
                        ZString::FromInteger(kMaxDepth, 10, 0, u' '));
        }
        const size_t block = position_;
        ++position_;
        ParseNodes(built, depth + 1);
        // Every repetition but the last reads the same block again.
        if (r + 1 < repetitions) position_ = block;
      }
      if (parent == nullptr) return count > 0 ? std::move(node) : nullptr;
    }
  }
  return nullptr;
}
