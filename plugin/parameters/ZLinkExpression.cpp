#include "plugin/parameters/ZLinkExpression.h"

#include <climits>
#include <exception>

namespace {

// The text trimmed of units up to 32 at both ends, ASCII capitals made small.
ZString NormalizedLinkText(const ZString& text) {
  ZString out = text;
  out.TrimLeft();
  out.TrimRight();
  ZString lowered;
  lowered.Reserve(out.Length());
  for (int32_t i = 0; i < out.Length(); ++i) {
    const char16_t unit = out[i];
    lowered.Append(unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit);
  }
  return lowered;
}

bool IsDigitUnit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

}  // namespace

void ZLinkExpression::Reset() noexcept {
  root_.reset();
  identity_ = true;
  context_.Clear();
  references_.clear();
  references_.shrink_to_fit();
}

void ZLinkExpression::ClearReferenceValues() noexcept {
  for (Reference& reference : references_) reference.value = 0.0;
}

double ZLinkExpression::Evaluate(double x) noexcept {
  if (identity_ || root_ == nullptr) return x;
  x_ = x;
  return root_->Evaluate(context_);
}

void ZLinkExpression::CollectReferences(const ZString& text) {
  const int32_t length = text.Length();
  int32_t m = 0;
  while (m < length) {
    if (text[m] != u'p') {
      ++m;
      continue;
    }
    // Up to four units after the "p": an optional sign, then digits.
    const int32_t end = m + 1 + 4 < length ? m + 1 + 4 : length;
    int32_t position = m + 1;
    bool negative = false;
    if (position < end && text[position] == u'-') {
      negative = true;
      ++position;
    }
    int32_t number = 0;
    while (position < end && IsDigitUnit(text[position])) {
      number = number * 10 + (text[position] - u'0');
      ++position;
    }
    const int32_t k = position - (m + 1);
    const int32_t v = negative ? -number : number;
    const bool multiParameter = m > 0 && text[m - 1] == u'm';
    const int32_t index = k > 0 ? v - 1 : -1;
    bool known = false;
    for (const Reference& reference : references_)
      known |= reference.index == index && reference.multiParameter == multiParameter;
    if (!known) {
      const int32_t flag = multiParameter ? 1 : 0;
      references_.push_back({m - flag, k + 1 + flag, index, multiParameter, 0.0});
    }
    m += 1 + k;
  }
}

void ZLinkExpression::Compile(const ZString& text) noexcept {
  try {
    const ZString lowered = NormalizedLinkText(text);
    if (lowered.CompareNoCase(0, ZString("x"), 0, INT_MAX) == 0) {
      Reset();
    } else {
      context_.Clear();
      references_.clear();
      references_.shrink_to_fit();
      CollectReferences(lowered);
      // The value slots are bound by address: the array does not grow after this point.
      context_.BindVariable(ZString("x"), &x_);
      for (Reference& reference : references_)
        context_.BindVariable(lowered.Mid(reference.start, reference.length), &reference.value);
      std::unique_ptr<ZExpressionNode> root = ZExpression::Parse(lowered, context_);
      root_ = std::move(root);
      identity_ = false;
    }
  } catch (...) {
    // A formula that does not compile passes values through until its text changes.
    Reset();
  }
  try {
    lastText_ = text;
  } catch (...) {
    lastText_ = ZString();
  }
}
