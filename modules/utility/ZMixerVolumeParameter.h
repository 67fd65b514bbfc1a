#pragma once
// The mixer's input volume: a stored value v whose amplitude is v squared, shown and typed in
// dB, on a knob whose position is the square root of the normalised value (so the unity
// default of the 0 .. 2 range sits at about 0.707).

#include <cstdint>

#include "plugin/parameters/ZNumberParameter.h"
#include "plugin/parameters/ZNumericValueKinds.h"

class ZSquareKnobGainValue : public detail::ZCurved<ZNumericValue, detail::ZSquareCurve> {
 public:
  using ZCurved::ZCurved;

 protected:
  // The level of v squared in dB; "silence" below 1e-10.
  ZString FormatValue(double value) const override;
  // A typed level in dB, as the square root of its amplitude.
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

class ZMixerVolumeParameter : public ZNumberParameterT<ZSquareKnobGainValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;

  // v = sqrt(f) |v|, clamped.
  bool ApplyGainFactor(double factor) override;
  // The ramp on v squared.
  bool ComputeGainRamp(int32_t count, double& start, double& step, double scale) override;
};
