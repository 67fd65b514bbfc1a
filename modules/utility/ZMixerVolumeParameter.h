#pragma once
// The mixer's input volume: a gain value (stored v, amplitude v squared, shown and typed in dB)
// on a knob whose position is the square root of the normalised value (so the unity default of
// the 0 .. 2 range sits at about 0.707).

#include <cstdint>

#include "plugin/parameters/ZNumberParameter.h"
#include "values/ZNumericValueKinds.h"

class ZSquareKnobGainValue : public detail::ZCurved<ZGainValue, detail::ZSquareCurve> {
 public:
  using ZCurved::ZCurved;
};

class ZMixerVolumeParameter : public ZNumberParameterT<ZSquareKnobGainValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;

  // v = sqrt(f) |v|, clamped.
  bool ApplyGainFactor(double factor) override;
  // The ramp on v squared.
  bool ComputeGainRamp(int32_t count, double& start, double& step, double scale) override;
};
