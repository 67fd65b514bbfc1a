#include "modules/utility/ZMixerVolumeParameter.h"

#include <algorithm>
#include <cmath>

#include "core/ZValueTexts.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZValueTextReaders.h"

namespace {

double MixerVolumeAmplitude(double v) { return v * v; }

}  // namespace

ZString ZSquareKnobGainValue::FormatValue(double value) const {
  return FormatGainDb(value * value);
}

bool ZSquareKnobGainValue::ParseDisplayText(const ZString& text, double& value) const {
  double decibels = 0.0;
  if (!ReadDecibelText(text, decibels)) return false;
  value = ZGainValue::FromDecibels(decibels);
  return true;
}

bool ZMixerVolumeParameter::ApplyGainFactor(double factor) {
  auto& value = GetValue();
  const double v =
      std::clamp(std::sqrt(factor) * std::fabs(value.Get()), value.GetMin(), value.GetMax());
  SetProcessing(v);
  value.Set(v);
  return true;
}

bool ZMixerVolumeParameter::ComputeGainRamp(int32_t count, double& start, double& step,
                                            double scale) {
  return detail::ComputeGainRampOf<ZMixerVolumeParameter, &MixerVolumeAmplitude>(
      *this, count, start, step, scale);
}
