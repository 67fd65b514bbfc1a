#include "modules/utility/ZMixerVolumeParameter.h"

#include <cmath>

#include "plugin/parameters/ZNumberParameters.h"

namespace {

double MixerVolumeAmplitude(double v) { return v * v; }

}  // namespace

bool ZMixerVolumeParameter::ApplyGainFactor(double factor) {
  return detail::ApplyMagnitudeScale(*this, std::sqrt(factor));
}

bool ZMixerVolumeParameter::ComputeGainRamp(int32_t count, double& start, double& step,
                                            double scale) {
  return detail::ComputeGainRampOf(*this, count, start, step, scale, &MixerVolumeAmplitude);
}
