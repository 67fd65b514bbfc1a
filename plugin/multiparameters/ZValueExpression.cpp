#include "plugin/multiparameters/ZValueExpression.h"

#include <algorithm>
#include <climits>

#include "core/ZException.h"
#include "core/ZKeywordMap.h"
#include "core/ZValueTexts.h"
#include "values/ZNumericValue.h"

namespace {

const char* const kValueExpressionTypes[] = {"",          "percents", "volume", "panorama",
                                             "time",      "phase",    "frequency", "note",
                                             "cents",     "noteandcents"};

bool ChangedText(const ZString& cached, bool compiled, const ZString& text) {
  return !compiled || cached.Length() != text.Length() ||
         cached.CompareNoCase(0, text, 0, INT32_MAX) != 0;
}

int32_t FindUnit(const ZString& text, char16_t unit, int32_t start) {
  for (int32_t i = std::max(start, 0); i < text.Length(); ++i)
    if (text[i] == unit) return i;
  return -1;
}

}  // namespace

ZValueExpression::ZValueExpression() {
  xIndex_ = context_.AddVariable(ZString("x"), 0.0);
  srIndex_ = context_.AddVariable(ZString("SR"), 0.0);
}

void ZValueExpression::ReadOption(const ZString& option, Placeholder& placeholder) const {
  bool numeric = true;
  for (int32_t i = 0; i < option.Length(); ++i)
    if (!((option[i] >= u'0' && option[i] <= u'9') || option[i] == u'-')) numeric = false;
  if (numeric) {
    const int64_t digits = detail::ReadLeadingInteger(option);
    placeholder.digits = static_cast<int32_t>(std::clamp<int64_t>(digits, 0, 10));
    placeholder.type = 0;
    return;
  }
  static const ZNameTable<kTypeCount> types(kValueExpressionTypes);
  placeholder.type = std::max(types.Find(option), 0);
  placeholder.digits = 2;
}

void ZValueExpression::Compile(const ZString& format) {
  ZString w = format;
  int32_t s = 0;
  for (;;) {
    const int32_t open = FindUnit(w, u'{', s);
    if (open < 0) break;
    const int32_t close = FindUnit(w, u'}', open + 1);
    if (close < 0) throw ZException(ZString(), ZString("Missing '}'"), 0);
    const ZString content = w.Mid(open + 1, close - open - 1);
    w.Erase(open, close - open + 1);
    Placeholder placeholder;
    placeholder.position = open;
    const int32_t separator = FindUnit(content, u';', 0);
    ZString formula = content;
    if (separator >= 0) {
      formula = content.Mid(0, separator);
      ReadOption(content.Mid(separator + 1, content.Length() - separator - 1), placeholder);
    }
    placeholder.root = ZExpression::Parse(formula, context_);
    placeholders_.push_back(std::move(placeholder));
    s = open;
  }
  std::reverse(placeholders_.begin(), placeholders_.end());
  literal_ = w;
}

ZString ZValueExpression::TypeText(int32_t type, int32_t digits, double w) {
  switch (type) {
    case 0: return ZString::FromDouble(w, static_cast<int8_t>(digits));
    case 1: return FormatPercent(w);
    case 2: return FormatGainDb(w);
    case 3: return FormatPan(w);
    case 4: return FormatTimeMs(w);
    case 5: return FormatPhase(w);
    case 6: return FormatFrequency(w);
    case 7: return NoteNameFromFrequency(std::max(w, 1.0));
    case 8: return FormatCents(std::max(w, 1.0));
    case 9: return NoteNameWithCents(std::max(w, 1.0));
    default: return {};
  }
}

double ZValueExpression::Evaluate(const ZExpressionNode& root, double x, double sampleRate) {
  context_.Value(xIndex_) = x;
  context_.Value(srIndex_) = sampleRate;
  return root.Evaluate(context_);
}

ZString ZValueExpression::Format(const ZString& format, double x, double sampleRate) {
  const std::lock_guard<std::mutex> hold(mutex_);
  if (ChangedText(formatText_, formatCompiled_, format)) {
    formatText_ = format;
    formatCompiled_ = true;
    placeholders_.clear();
    try {
      Compile(format);
    } catch (const ZException& e) {
      // The message stays on show until the format changes.
      literal_ = e.GetMessage();
      placeholders_.clear();
    }
  }
  if (placeholders_.empty()) return literal_;
  ZString result = literal_;
  // From the last position to the first, so the earlier positions stay valid.
  for (const Placeholder& placeholder : placeholders_) {
    const double w = Evaluate(*placeholder.root, x, sampleRate);
    result.ReplaceAt(std::min(placeholder.position, result.Length()), 0,
                     TypeText(placeholder.type, placeholder.digits, w));
  }
  return result;
}

double ZValueExpression::TextToValue(const ZString& toValue, const ZString& text,
                                     double sampleRate) {
  const std::lock_guard<std::mutex> hold(mutex_);
  if (ChangedText(toValueText_, toValueCompiled_, toValue)) {
    toValueText_ = toValue;
    toValueCompiled_ = true;
    toValueRoot_.reset();
    try {
      toValueRoot_ = ZExpression::Parse(toValue, context_);
    } catch (const ZException&) {
      toValueRoot_.reset();
    }
  }
  if (toValueRoot_ == nullptr) return text.ToNumber();
  return std::clamp(Evaluate(*toValueRoot_, text.ToNumber(), sampleRate), 0.0, 1.0);
}
