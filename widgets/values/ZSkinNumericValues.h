#pragma once
// Numeric values of GUI descriptions whose display or curve no value class of the family has:
// a frequency on a linear scale, and a linear gain shown and typed in dB.

#include <cstdint>

#include "values/ZNumericValueKinds.h"

// Hz on a linear scale: shown and typed as a frequency; a tapped period gives its frequency;
// fine steps move the normalized position.
class ZLinearFrequencyValue : public ZCurveValue {
 public:
  using ZCurveValue::ZCurveValue;

  // The number becomes 1 / seconds; refused for seconds <= 1e-10.
  bool SetFromSeconds(double seconds) override;

 protected:
  ZString FormatValue(double value) const override;
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

// A linear amplitude factor shown in dB ("-6.02 dB" for 0.5); a typed number is decibels.
class ZLinearGainValue : public ZNumericValue {
 public:
  using ZNumericValue::ZNumericValue;

 protected:
  ZString FormatValue(double value) const override;
  bool ParseDisplayText(const ZString& text, double& value) const override;
};
