#pragma once
// A linear amplitude on a square-law knob (position n is the amplitude n^2), shown and typed in
// dB. Gain factors multiply the amplitude; the block ramp is linear in amplitude.

#include <cstdint>

#include "plugin/parameters/ZNumberParameter.h"
#include "values/ZNumericValueKinds.h"

class ZLevelValue : public detail::ZCurved<ZNumericValue, detail::ZSquareCurve> {
 public:
  using ZCurved::ZCurved;

 protected:
  // 20 log10 of the amplitude with " dB"; "silence" below 1e-10.
  ZString FormatValue(double value) const override;
  // A typed level in dB, as the amplitude 10^(dB/20).
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

class ZLevelParameter : public ZNumberParameterT<ZLevelValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;

  // v = f |v|, clamped to the range.
  bool ApplyGainFactor(double factor) override;
  bool ComputeGainRamp(int32_t count, double& start, double& step, double scale) override;
};
