// The value texts of a multiparameter: how its value 0..1 is shown and read in each value mode.

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ZLockable.h"
#include "core/ZStringFormatter.h"
#include "core/ZValueTexts.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "plugin/multiparameters/ZValueExpression.h"
#include "values/ZValueTextReaders.h"

namespace {

constexpr double kTextTolerance = 1e-10;

// Holds a busy flag taken with compare-and-set; a conversion that finds it taken falls back.
class BusyFlag {
 public:
  explicit BusyFlag(std::atomic<int32_t>& flag) noexcept : flag_(flag) {
    int32_t expected = 0;
    taken_ = flag_.compare_exchange_strong(expected, 1);
  }
  ~BusyFlag() {
    if (taken_) flag_.store(0);
  }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
  bool Taken() const noexcept { return taken_; }

 private:
  std::atomic<int32_t>& flag_;
  bool taken_ = false;
};

// The position in lo..hi where a curve that is monotonic there reaches a, by halving: stops
// within dv of a or when the interval is narrower than dx. curve(hi) is evaluated once for the
// curve's cached segment.
template <class Curve>
double InvertCurve(double a, double lo, double hi, Curve&& curve, double dv, double dx) {
  double g = curve(lo);
  curve(hi);
  while (std::fabs(g - a) > dv && lo < hi - dx) {
    const double mid = 0.5 * (lo + hi);
    const double o = curve(mid);
    if ((a < o) != (a <= g)) {
      hi = mid;
    } else {
      lo = mid;
      g = o;
    }
  }
  return lo;
}

bool StartsNumber(const ZString& text) {
  if (text.Length() == 0) return false;
  const char16_t c = text[0];
  return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+';
}

// What follows the leading run of digits, signs and points: " Hz" of "100 Hz".
ZString UnitOf(const ZString& text) {
  int32_t i = 0;
  while (i < text.Length() && ((text[i] >= u'0' && text[i] <= u'9') || text[i] == u'+' ||
                               text[i] == u'-' || text[i] == u'.'))
    ++i;
  return text.Mid(i, text.Length() - i);
}

int32_t PositiveModulo(int64_t i, int32_t m) {
  const int64_t r = i % m;
  return static_cast<int32_t>(r < 0 ? r + m : r);
}

}  // namespace

ZString ZMultiParameterNumber::FormatValue(double value) const {
  return owner_ != nullptr ? owner_->ValueToText(value) : ZNumericValue::FormatValue(value);
}

bool ZMultiParameterNumber::ParseDisplayText(const ZString& text, double& value) const {
  if (owner_ == nullptr) return ZNumericValue::ParseDisplayText(text, value);
  const double v = owner_->TextToValue(text);
  if (std::isnan(v)) return false;
  value = std::clamp(v, GetMin(), GetMax());
  return true;
}

double ZMultiParameter::BankSpan() const {
  const int32_t m = std::max(BankCount, 1);
  return CyclicMode ? m : m - 1;
}

double ZMultiParameter::BankPositionToValue(double p) const {
  // A single bank without cycling has no span: every value is its position.
  const double d = BankSpan();
  return d > 0.0 ? p / d : 0.0;
}

ZString ZMultiParameter::BankNameAt(int64_t index) const {
  const int32_t m = std::max(BankCount, 1);
  const auto i = static_cast<size_t>(PositiveModulo(index, m));
  return i < BankName.size() ? BankName[i] : ZString();
}

ZValueExpression& ZMultiParameter::GetValueExpression() {
  std::call_once(valueExpressionOnce_,
                 [this] { valueExpression_ = std::make_unique<ZValueExpression>(); });
  return *valueExpression_;
}

bool ZMultiParameter::ShowsSwitchStates() const {
  return Mode == kModeSwitch && ValueMode == kValuePercents;
}

ZString ZMultiParameter::ValueToText(double b) {
  // A switch has two states: a percentage would read as a range.
  if (ShowsSwitchStates()) return b >= 0.5 ? ZString("On") : ZString("Off");
  if ((MinIsOff && b <= kTextTolerance) || (MaxIsOff && b + kTextTolerance >= 1.0) ||
      (OriginIsOff && std::fabs(Value.GetOrigin() - b) < kTextTolerance))
    return ZString("Off");
  const BusyFlag busy(valueTextBusy_);
  if (!busy.Taken()) return FormatPercent(b);
  bool quantised = false;
  const int32_t steps = StepCount.GetValue().Get();
  if (!StepsContinuous() && steps >= 2) {
    b = std::nearbyint(b * (steps - 1)) / (steps - 1);
    quantised = true;
  }
  if (Mode != kModeBanks) {
    switch (ValueMode) {
      case kValueExpression: return FormatExpression(b);
      case kValueFirstParameter: return FirstParameterText(b);
      case kValueSignedPercents: return FormatPercentSigned(2.0 * b - 1.0);
      default: return FormatPercent(b);
    }
  }
  const double d = BankSpan();
  switch (ValueMode) {
    case kValueSignedPercents: return FormatPercentSigned(2.0 * b - 1.0);
    case kValueFirstParameter: return FirstParameterText(b);
    case kValueBankName: return NearestBankName(b);
    case kValueBankNamesWithPercents: {
      const double p = b * d;
      auto i = static_cast<int64_t>(p);
      double f = p - static_cast<double>(i);
      if (f > 0.999) {
        ++i;
        f = 0.0;
      }
      const ZString first = BankNameAt(i);
      if (f < 0.001) return first;
      return ZStringFormatter(ZString("{0}% {1}, {2}% {3}"))
          .AppendInt(static_cast<int64_t>(std::nearbyint(100.0 - 100.0 * f)))
          .AppendString(first)
          .AppendInt(static_cast<int64_t>(std::nearbyint(100.0 * f)))
          .AppendString(BankNameAt(i + 1))
          .GetOutput();
    }
    case kValueBankInterpolated:
    case kValueBankInterpolatedLog:
      if (GUIAllowSteppedContinous && !owner_.SteppedMultiParametersContinuous && !quantised)
        return NearestBankName(b);
      return InterpolatedBankText(b, ValueMode == kValueBankInterpolatedLog);
    case kValueBankNumber: return ZString::FromDouble(b * d + 1.0, 2);
    case kValueBankNumberAndName: {
      ZString text = ZString::FromDouble(b * d + 1.0, 2);
      text.Append(u' ');
      text.Append(NearestBankName(b));
      return text;
    }
    case kValueExpression: return FormatExpression(b);
    default: return FormatPercent(b);
  }
}

ZString ZMultiParameter::NearestBankName(double b) const {
  return BankNameAt(std::max<int64_t>(static_cast<int64_t>(std::nearbyint(b * BankSpan())), 0));
}

ZString ZMultiParameter::FormatExpression(double b) {
  return GetValueExpression().Format(VMExpression, b, owner_.GetProcessingSampleRate());
}

ZString ZMultiParameter::InterpolatedBankText(double b, bool logarithmic) const {
  const int32_t m = std::max(BankCount, 1);
  const double p = b * BankSpan();
  const int64_t i = std::max<int64_t>(std::min<int64_t>(static_cast<int64_t>(p), m - 1), 0);
  const ZString first = BankNameAt(i);
  const ZString second = BankNameAt(i + 1);
  if (!StartsNumber(first) || !StartsNumber(second)) return NearestBankName(b);
  const double u0 = first.ToNumber();
  const double u1 = second.ToNumber();
  const double f = p - static_cast<double>(i);
  double number = u0 + f * (u1 - u0);
  if (logarithmic) {
    const double base = std::max(u0, 1e-10);
    number = base * std::pow(std::max(u1, 1e-10) / base, f);
  }
  const double magnitude = std::fabs(number);
  ZString text;
  if (number > 0.0001 && (first[0] == u'+' || second[0] == u'+')) text.Append(u'+');
  text.Append(ZString::FromDouble(number, magnitude >= 1000.0 ? 0 : magnitude >= 100.0 ? 1 : 2));
  text.Append(UnitOf(first));
  return text;
}

ZParameter* ZMultiParameter::FirstTarget() const {
  const auto& links = GetLinks();
  return links.Count() > 0 ? owner_.GetHostEntryParameter(links[0]->GetTargetIndex()) : nullptr;
}

ZString ZMultiParameter::FirstParameterText(double b) {
  const ZLockGuard guard(GetLock(), true, true);
  if (GetLinks().Count() == 0) return FormatPercent(b);
  const double target = Mode == kModeBanks ? BankValueAt(LinkAt(0), b) : MapThroughFirstLink(b);
  const ZParameter* parameter = FirstTarget();
  return parameter != nullptr ? parameter->NormalizedToText(target) : ZString();
}

bool ZMultiParameter::FirstTargetValue(const ZString& text, double& position) const {
  const ZParameter* parameter = FirstTarget();
  position = 0.0;
  return parameter == nullptr || parameter->ReadNormalizedText(text, position);
}

bool ZMultiParameter::FindInBankValues(const ZString& text, double& value) {
  const ZLockGuard guard(GetLock(), true, true);
  const int32_t m = BankCount;
  if (GetLinks().Count() == 0 || m < 2) return false;
  ZMultiParameterLink& first = LinkAt(0);
  double t = 0.0;
  if (!FirstTargetValue(text, t)) return false;
  if (first.IsShapeEnabled())
    t = InvertCurve(t, 0.0, 1.0, [&](double u) { return first.EvaluateShape(u); }, 1e-10, 1e-10);
  for (int32_t i = 0; i + 1 < m; ++i) {
    const double b0 = first.GetBankValue(i);
    const double b1 = first.GetBankValue(i + 1);
    if (t < std::min(b0, b1) - kTextTolerance || t > std::max(b0, b1) + kTextTolerance) continue;
    const double fraction = std::fabs(b1 - b0) < kTextTolerance ? 0.0 : (t - b0) / (b1 - b0);
    value = std::clamp(BankPositionToValue(i + fraction), 0.0, 1.0);
    return true;
  }
  return false;
}

bool ZMultiParameter::FindInBankNumbers(double a, bool logarithmic, double& value) const {
  for (int32_t i = 0; i + 1 < BankCount; ++i) {
    const double u0 = BankNameAt(i).ToNumber();
    const double u1 = BankNameAt(i + 1).ToNumber();
    double fraction = 0.0;
    if (logarithmic) {
      const double base = std::max(u0, 1e-10);
      fraction = std::log(std::max(a, 1e-10) / base) / std::log(std::max(u1, 1e-10) / base);
    } else {
      // Two equal numbers span nothing to interpolate in.
      if (std::fabs(u1 - u0) < 1e-8) continue;
      fraction = (a - u0) / (u1 - u0);
    }
    if (fraction >= -kTextTolerance && fraction <= 1.0000000001) {
      value = std::clamp(BankPositionToValue(i + fraction), 0.0, 1.0);
      return true;
    }
  }
  return false;
}

bool ZMultiParameter::FirstParameterSearch(const ZString& text, double& value) {
  const ZLockGuard guard(GetLock(), true, true);
  if (GetLinks().Count() == 0) return false;
  double t = 0.0;
  if (!FirstTargetValue(text, t)) return false;
  const auto f = [this](double x) { return MapThroughFirstLink(x); };
  value = InvertCurve(t, 0.0, 1.0, f, kTextTolerance, kTextTolerance);
  f(value);
  return true;
}

double ZMultiParameter::TextToValue(const ZString& text) {
  const BusyFlag busy(textValueBusy_);
  if (!busy.Taken()) return 0.0;
  if (ShowsSwitchStates()) {
    if (IsTextNoCase(text, ZString("Off"))) return 0.0;
    if (IsTextNoCase(text, ZString("On"))) return 1.0;
  }
  if (IsTextNoCase(text, ZString("Off"))) {
    if (MinIsOff) return 0.0;
    if (MaxIsOff) return 1.0;
    if (OriginIsOff) return Value.GetOrigin();
  }
  // A number typed in the mode's unit; NaN, refused, for a text that spells none.
  const double number = ReadTypedNumber(text);
  if (Mode == kModeBanks) {
    double value = 0.0;
    switch (ValueMode) {
      case kValueFirstParameter:
        if (FindInBankValues(text, value)) return value;
        break;
      case kValueBankName: {
        int32_t best = 0;
        int32_t bestScore = 0;
        for (int32_t i = 0; i < BankCount; ++i) {
          const int32_t score = ZString::SimilarityScore(BankNameAt(i), text);
          if (score > bestScore) {
            best = i;
            bestScore = score;
          }
        }
        // A text like no bank's name names no bank, where there is a choice.
        if (bestScore == 0 && BankCount > 1) return std::numeric_limits<double>::quiet_NaN();
        return BankPositionToValue(best);
      }
      case kValueBankNamesWithPercents:
      case kValueBankNumber:
      case kValueBankNumberAndName:
        if (std::isnan(number)) return number;
        return std::clamp(BankPositionToValue(number - 1.0), 0.0, 1.0);
      case kValueBankInterpolated:
      case kValueBankInterpolatedLog:
        if (FindInBankNumbers(number, ValueMode == kValueBankInterpolatedLog, value))
          return value;
        break;
      default: break;
    }
  }
  switch (ValueMode) {
    case kValueExpression:
      return GetValueExpression().TextToValue(VMExpressionToValue, text,
                                              owner_.GetProcessingSampleRate());
    case kValueSignedPercents: return number * 0.005 + 0.5;
    case kValueFirstParameter: {
      double value = 0.0;
      return FirstParameterSearch(text, value) ? value : number * 0.01;
    }
    default: return number * 0.01;
  }
}
