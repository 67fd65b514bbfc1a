#include "plugin/equalizer/ZEqBandParameterClasses.h"

#include <algorithm>
#include <cmath>

#include "dsp/eq/ZEqShape.h"
#include "dsp/eq/ZEqFilterChain.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "plugin/equalizer/ZEqBandParameterList.h"

namespace {

constexpr double kEqBandLog20 = 1.3010299956639813;
constexpr double kEqBandLog20k = 4.301029995663981;
// 20 / ln 10: dB of a natural logarithm of an amplitude ratio.
constexpr double kEqBandDecibelsPerNeper = 8.685889638065037;

}  // namespace

void detail::EqBandWritten(ZEqBandParameterList* list, ZEqBandParameterSet* set,
                           ZParameter& member, bool processing) {
  if (set != nullptr) list->WriteRecord(*set, member, processing);
  list->NotifyBandChange(&member);
}

void detail::EqBandSynced(ZEqBandParameterList* list) { list->CommitRecords(); }

ZEqBandQValue::ZEqBandQValue()
    : ZNumericValue(ZValueRef<double>::Own(ZEqShape::kDefaultWidth), 0.0, 1.0) {
  SetFormat(ZString("{0;.2}"));
  SetIncrements(0.00025, 0.0025);
}

ZString ZEqBandQValue::FormatValue(double value) const {
  return ZNumericValue::FormatValue(EqQOfPosition(value));
}

bool ZEqBandQValue::ParseDisplayText(const ZString& text, double& value) const {
  const double v = ReadTypedNumber(text);
  if (std::isnan(v)) return false;
  const double b = (v - 20.0) / 19.95;
  value = std::clamp(b * b * b * b, 0.0, 1.0);
  return true;
}

ZEqBandLogParameter::ZEqBandLogParameter()
    : ZEqBandParameterT(ZValueRef<double>::Own(2.6434526764861874), kEqBandLog20, kEqBandLog20k) {
  GetValue().SetIncrements(0.00075, 0.0075);
}

ZEqBandDecibelParameter::ZEqBandDecibelParameter()
    : ZEqBandParameterT(ZValueRef<double>::Own(0.0), -24.0, 24.0) {
  GetValue().SetFormat(ZString("{+0.2} dB"));
}

bool ZEqBandDecibelParameter::ApplyGainFactor(double factor) {
  if (!(factor > 0.0)) return false;
  auto& value = GetValue();
  const double before = value.Get();
  const double after =
      std::clamp(before + std::log(factor) * kEqBandDecibelsPerNeper, value.GetMin(), value.GetMax());
  value.Set(after);
  value.SetChanged();
  SetProcessing(after);
  return after != before;
}

ZEqBandListParameter::ZEqBandListParameter()
    : ZEqBandParameterT(ZValueRef<int32_t>::Own(0), ZEqShape::kOfferedTypeCount,
                        ZEqShape::TypeNames()) {}

ZEqBandPercentParameter::ZEqBandPercentParameter(double defaultValue)
    : ZEqBandParameterT(ZValueRef<double>::Own(defaultValue), 0.0, 1.0) {
  GetValue().SetIncrements(0.00025, 0.0025);
}

ZEqBandNumberParameter::ZEqBandNumberParameter()
    : ZEqBandParameterT(ZValueRef<double>::Own(0.0), 0.0, 1.0) {
  GetValue().SetFormat(ZString("{0.2}"));
  GetValue().SetIncrements(0.00025, 0.0025);
}

ZEqBandAutoTimeParameter::ZEqBandAutoTimeParameter()
    : ZEqBandParameterT(ZValueRef<double>::Own(0.0), 0.0, 1.0) {
  GetValue().SetIncrements(0.00025, 0.0025);
}

ZEqBandTimeParameter::ZEqBandTimeParameter(double defaultValue)
    : ZEqBandParameterT(ZValueRef<double>::Own(defaultValue), 0.0, 1.0) {}

ZEqBandGainParameter::ZEqBandGainParameter()
    : ZEqBandParameterT(ZValueRef<double>::Own(1.0), 0.0, 1.0) {}
