#include "values/ZNumericValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ZStringFormatter.h"
#include "core/ZStringScanner.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "values/ZValueEntryDialog.h"
#include "io/ZXMLKey.h"
#include "values/ZValueTextReaders.h"

namespace detail {

int64_t ReadLeadingInteger(const ZString& text) {
  const int32_t length = text.Length();
  int32_t i = 0;
  const bool negative = length > 0 && text[0] == u'-';
  if (negative) ++i;
  int64_t value = 0;
  for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Saturate instead of overflowing on absurdly long digit runs; the clamp follows anyway.
    if (value < std::numeric_limits<int64_t>::max() / 10) value = value * 10 + (text[i] - u'0');
  }
  return negative ? -value : value;
}

bool StartsWithInteger(const ZString& text) {
  const int32_t at = text.Length() > 0 && text[0] == u'-' ? 1 : 0;
  return at < text.Length() && text[at] >= u'0' && text[at] <= u'9';
}

}  // namespace detail

namespace {

constexpr double kNumericTolerance = 1e-10;

// A stored text read as a number of the cell's type; "not a number" reads as 0 like any other
// text without a number, so that no NaN reaches a cell.
template <class T>
T ReadNumber(const ZString& text) {
  if constexpr (std::is_integral_v<T>) {
    const int64_t v = detail::ReadLeadingInteger(text);
    return static_cast<T>(std::clamp<int64_t>(v, std::numeric_limits<T>::min(),
                                              std::numeric_limits<T>::max()));
  } else {
    const double v = text.ToNumber();
    return std::isnan(v) ? T{0} : static_cast<T>(v);
  }
}

// A typed text: integers by their leading digits (or a formula, rounded), reals through
// ReadTypedNumber; a text that spells no number is not taken.
template <class T>
bool ReadTyped(const ZString& text, T& value) {
  if constexpr (std::is_integral_v<T>) {
    if (detail::StartsWithInteger(text)) {
      value = ReadNumber<T>(text);
      return true;
    }
    const double v = ReadTypedNumber(text);
    if (std::isnan(v)) return false;
    value = static_cast<T>(std::clamp(std::nearbyint(v),
                                      static_cast<double>(std::numeric_limits<T>::min()),
                                      static_cast<double>(std::numeric_limits<T>::max())));
    return true;
  } else {
    const double v = ReadTypedNumber(text);
    if (std::isnan(v)) return false;
    value = static_cast<T>(v);
    return true;
  }
}

}  // namespace

template <class T>
ZNumericValueT<T>::ZNumericValueT(const ZValueRef<T>& ref, T min, T max)
    : cell_(ref.pointer != nullptr ? ref.pointer : &own_), min_(min), max_(max) {
  if (ref.pointer == nullptr && ref.changed) own_.store(ref.number, std::memory_order_relaxed);
  if (ref.changed) SetChanged();
  default_ = Get();
  Clamp();
  DeriveIncrements();
}

template <class T>
ZString ZNumericValueT<T>::GetText() const {
  if constexpr (kIntegral) {
    return ZString::FromInteger(Get(), 10, 0, u' ');
  } else {
    return ZString::FromDouble(Get(), std::is_same_v<T, float> ? 8 : 10);
  }
}

template <class T>
void ZNumericValueT<T>::SetText(const ZString& text) {
  Set(ReadNumber<T>(text));
  Clamp();
}

template <class T>
bool ZNumericValueT<T>::ResetToDefault() {
  return Assign(default_);
}

template <class T>
bool ZNumericValueT<T>::IsDefault() const {
  if constexpr (kIntegral) {
    return Get() == default_;
  } else {
    return std::fabs(static_cast<double>(Get()) - default_) < kNumericTolerance;
  }
}

template <class T>
ZString ZNumericValueT<T>::FormatValue(T value) const {
  if (format_.Length() > 0) {
    ZStringFormatter formatter(format_.ToString());
    if constexpr (kIntegral) {
      formatter.AppendInt(value);
    } else {
      formatter.AppendDouble(value);
    }
    return formatter.GetOutput();
  }
  if constexpr (kIntegral) {
    return ZString::FromInteger(value, 10, 0, u' ');
  } else {
    return ZString::FromDouble(value, 4);
  }
}

template <class T>
bool ZNumericValueT<T>::ParseDisplayText(const ZString& text, T& value) const {
  if (format_.Length() == 0) return ReadTyped(text, value);
  // The scanner is lenient: it reaches the placeholder whatever the text, so the piece it
  // captures must itself be a plain number. Any other text may still be a typed number or a
  // formula.
  ZStringScanner scanner(format_.ToString(), text);
  ZString captured;
  scanner.GetText(captured);
  double number = 0.0;
  if (scanner.GetAvailable() != 1 || !ReadPlainNumber(captured, number))
    return ReadTyped(text, value);
  if constexpr (kIntegral) {
    if (!std::isfinite(number)) return false;
    value = static_cast<T>(std::clamp(std::nearbyint(number),
                                      static_cast<double>(std::numeric_limits<T>::min()),
                                      static_cast<double>(std::numeric_limits<T>::max())));
  } else {
    value = static_cast<T>(number);
  }
  return true;
}

template <class T>
bool ZNumericValueT<T>::Assign(T value) {
  const T before = Get();
  // Other threads read the cell: they never see a number outside the range, even for a moment.
  if (min_ <= max_) {
    if (value < min_) value = min_;
    if (value > max_) value = max_;
  }
  Set(value);
  Clamp();
  return Get() != before;
}

template <class T>
bool ZNumericValueT<T>::SetDisplayText(const ZString& text) {
  T value{};
  if (!ParseDisplayText(text, value)) return false;
  return Assign(value);
}

template <class T>
void ZNumericValueT<T>::Clamp() {
  const T v = Get();
  if (v < min_) {
    Set(min_);
  } else if (v > max_) {
    Set(max_);
  }
}

template <class T>
bool ZNumericValueT<T>::Step(int32_t count, int32_t shift) {
  shift = std::max(shift, 0);
  if constexpr (kIntegral) {
    const int64_t shifted =
        shift >= 32 ? maxinc_ : std::min<int64_t>(static_cast<int64_t>(inc_) << shift, maxinc_);
    return Assign(static_cast<T>(std::clamp<int64_t>(Get() + count * shifted, min_, max_)));
  } else {
    const T scaled = std::min<T>(static_cast<T>(std::ldexp(inc_, shift)), maxinc_);
    return Assign(static_cast<T>(Get() + count * scaled));
  }
}

template <class T>
bool ZNumericValueT<T>::FineStep(int32_t count) {
  if constexpr (kIntegral) {
    const int64_t steps = (count > 0) - (count < 0);
    const int64_t size = std::max<int64_t>(std::abs(static_cast<int64_t>(count)) / 4, 1);
    return Assign(static_cast<T>(std::clamp<int64_t>(Get() + steps * size * inc_, min_, max_)));
  } else {
    return Assign(static_cast<T>(Get() + count * inc_));
  }
}

template <class T>
double ZNumericValueT<T>::ValueToNormalized(double value) const {
  const double range = static_cast<double>(max_) - min_;
  if (range == 0) return ForwardCurve(0.0);
  return ForwardCurve(std::clamp((value - min_) / range, 0.0, 1.0));
}

template <class T>
double ZNumericValueT<T>::GetNormalized() const {
  if (max_ == min_) return 0.0;
  return ValueToNormalized(Get());
}

template <class T>
double ZNumericValueT<T>::GetNormalizedQuantized() const {
  const double n = GetNormalized();
  if (kIntegral || displaySteps_ < 2) return n;
  const double last = displaySteps_ - 1;
  return std::nearbyint(n * last) / last;
}

template <class T>
bool ZNumericValueT<T>::SetNormalized(double n) {
  return Assign(NormalizedToValue(n));
}

template <class T>
bool ZNumericValueT<T>::ReadDisplayText(const ZString& text, double& normalized) const {
  T value{};
  if (!ParseDisplayText(text, value)) return false;
  normalized = ValueToNormalized(value);
  return true;
}

template <class T>
int32_t ZNumericValueT<T>::GetStepCount() const {
  if constexpr (kIntegral) {
    // In double: the span of a 64-bit range may not fit 64 bits.
    const double span = static_cast<double>(max_) - static_cast<double>(min_) + 1.0;
    return static_cast<int32_t>(
        std::clamp(span, 0.0, static_cast<double>(std::numeric_limits<int32_t>::max())));
  } else {
    return 0;
  }
}

template <class T>
bool ZNumericValueT<T>::SetStep(int32_t index) {
  const int32_t count = GetStepCount();
  return SetNormalized(count < 2 ? 0.0 : static_cast<double>(index) / (count - 1));
}

template <class T>
void ZNumericValueT<T>::UpdateIncrements() {
  Clamp();
  DeriveIncrements();
}

template <class T>
void ZNumericValueT<T>::DeriveIncrements() noexcept {
  if constexpr (kIntegral) {
    const auto d = static_cast<int64_t>((static_cast<double>(max_) - min_) * 0.00025);
    inc_ = static_cast<T>(d < 2 ? 1 : d);
    maxinc_ = static_cast<T>(10 * inc_);
  } else {
    inc_ = static_cast<T>((max_ - min_) * static_cast<T>(0.00025));
    if (!(inc_ > 0)) inc_ = 1;
    maxinc_ = 10 * inc_;
  }
}

template <class T>
T ZNumericValueT<T>::NormalizedToValue(double n) const {
  const double range = static_cast<double>(max_) - min_;
  if constexpr (kIntegral) {
    return static_cast<T>(min_ + static_cast<int64_t>(range * InverseCurve(n) + 0.5));
  } else if constexpr (std::is_same_v<T, float>) {
    return static_cast<float>(range * InverseCurve(n)) + min_;
  } else {
    return min_ + range * InverseCurve(n);
  }
}

template <class T>
void ZNumericValueT<T>::NormalizedToValueArray(double* values, int32_t count) const {
  InverseCurveArray(values, count);
  const double scale = static_cast<double>(max_) - min_;
  const double offset = min_;
  for (int32_t i = 0; i < count; ++i) values[i] = values[i] * scale + offset;
}

template <class T>
void ZNumericValueT<T>::NormalizedToValueArray(float* values, int32_t count) const {
  InverseCurveArray(values, count);
  const auto scale = static_cast<float>(static_cast<double>(max_) - min_);
  const auto offset = static_cast<float>(min_);
  for (int32_t i = 0; i < count; ++i) values[i] = values[i] * scale + offset;
}

namespace {

const ZVariant* AttributeNamed(ZXMLItem& item, const char* name) {
  if (!item.HasAttribute(ZXMLKey(name))) return nullptr;
  return &item.GetAttribute();
}

template <class T>
T ReadVariant(const ZVariant& variant) {
  if constexpr (std::is_same_v<T, int8_t>) {
    return variant.GetBool() ? 1 : 0;
  } else if constexpr (std::is_same_v<T, int16_t>) {
    return variant.GetInt16();
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return variant.GetInt();
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return variant.GetInt64();
  } else if constexpr (std::is_same_v<T, float>) {
    return variant.GetFloat();
  } else {
    return variant.GetDouble();
  }
}

}  // namespace

template <class T>
void ZNumericValueT<T>::Serialize(const ZStoreContext& context) {
  ZValue::Serialize(context);
  Clamp();
}

template <class T>
void ZNumericValueT<T>::Load(ZXMLItem& item) {
  LoadId(item);
  if (const ZVariant* min = AttributeNamed(item, "min")) min_ = ReadVariant<T>(*min);
  if (const ZVariant* max = AttributeNamed(item, "max")) max_ = ReadVariant<T>(*max);
  const ZVariant* defaultValue = AttributeNamed(item, "default");
  if (defaultValue != nullptr) {
    default_ = ReadVariant<T>(*defaultValue);
    Set(default_);
  }
  if (const ZVariant* value = AttributeNamed(item, "value")) {
    Set(ReadVariant<T>(*value));
    if (defaultValue == nullptr) default_ = Get();
  }
  const ZVariant* inc = AttributeNamed(item, "inc");
  const T givenInc = inc != nullptr ? ReadVariant<T>(*inc) : T{0};
  const ZVariant* maxinc = AttributeNamed(item, "maxinc");
  const T givenMaxInc = maxinc != nullptr ? ReadVariant<T>(*maxinc) : T{0};
  if (const ZVariant* format = AttributeNamed(item, "format")) SetFormat(format->ToString());
  UpdateIncrements();
  // Why: a description that spells its steps means them; only missing or unusable ones are
  // derived from the range.
  const bool keepInc = inc != nullptr && givenInc >= T{1};
  if (keepInc) inc_ = givenInc;
  if (maxinc != nullptr && givenMaxInc >= T{1} && givenMaxInc >= inc_) {
    maxinc_ = givenMaxInc;
  } else if (keepInc) {
    maxinc_ = static_cast<T>(10 * inc_);
  }
}

void detail::AddFrequencyPanel(ZValueEntryDialog& dialog, double minHz, double maxHz) {
  if (maxHz > 20.0 && minHz < 20000.0) dialog.AddPanel(ZValueEntryDialog::Panel::NoteToFrequency);
}

void detail::AddPanelForUnitWord(ZValueEntryDialog& dialog, const ZString& text) {
  const int32_t blank = text.FindLastNoCase(ZString(" "), text.Length() - 1);
  if (blank < 0) return;
  const ZString unit = text.Mid(blank + 1, text.Length() - blank - 1);
  const auto is = [&unit](const char* word) {
    return ZString::CompareNoCase(unit.Ref(), ZString::FromCString(word).Ref()) == 0;
  };
  if (text.Length() > 3 && is("ms")) {
    dialog.AddPanel(ZValueEntryDialog::Panel::TempoSync);
  } else if (is("kHz") || (is("Hz") && ReadLeadingInteger(text) >= 20)) {
    dialog.AddPanel(ZValueEntryDialog::Panel::NoteToFrequency);
  }
}

void ZNumericValue::PrepareTextEditor(ZValueEntryDialog& dialog) {
  detail::AddFrequencyPanel(dialog, GetMin(), GetMax());
}

template class ZNumericValueT<int8_t>;
template class ZNumericValueT<int16_t>;
template class ZNumericValueT<int32_t>;
template class ZNumericValueT<int64_t>;
template class ZNumericValueT<float>;
template class ZNumericValueT<double>;

namespace {

// The truth rule: empty text and text starting with "0" are false, any other text true.
int8_t ReadTruth(const ZString& text) { return text.Length() > 0 && text[0] != u'0' ? 1 : 0; }

}  // namespace

void ZBoolValue::SetText(const ZString& text) {
  Set(ReadTruth(text));
  Clamp();
}

bool ZBoolValue::IsDefault() const { return (Get() != 0) == (GetDefault() != 0); }

bool ZBoolValue::ParseDisplayText(const ZString& text, int8_t& value) const {
  if (GetFormat().Length() == 0) {
    bool on = false;
    if (!ReadOnOffText(text, on)) return false;
    value = on ? 1 : 0;
    return true;
  }
  if (!ZNumericValueT::ParseDisplayText(text, value)) return false;
  value = value != 0 ? 1 : 0;
  return true;
}
