#pragma once
// The bass enhancer's "Range": the crossover frequency, 20 to 200 Hz on a logarithmic knob,
// stored as log10 of the value. With the "Range to 20kHz" switch on, the same knob spans 20 Hz to
// 20 kHz: the effective frequency is 20 x (value / 20)^3, and every text shows and reads that
// frequency.

#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZRangeValue : public ZLogValue {
 public:
  using ZLogValue::ZLogValue;

  // The frequency the crossover uses for value (Hz): value itself, or with the wide range
  // 20 x (value / 20)^3, which keeps the value's logarithmic position between 20 Hz and 20 kHz.
  static double EffectiveFrequency(double value, bool wideRange);

  // The switch that widens the range; none leaves the plain logarithmic value.
  void SetWideRangeSwitch(const ZOnOffParameter* wideRange) noexcept { wideRange_ = wideRange; }
  bool IsWideRange() const noexcept { return wideRange_ != nullptr && wideRange_->IsOn(); }

  ZString ValueToDisplayText() const override;
  ZString NormalizedToDisplayText(double n) const override;
  bool ReadDisplayText(const ZString& text, double& normalized) const override;

 private:
  const ZOnOffParameter* wideRange_ = nullptr;
};

class ZRangeParameter : public detail::ZLogStored<ZNumberParameterT<ZRangeValue>> {
 public:
  using ZLogStored::ZLogStored;

  double GetEffectiveFrequency() const {
    return ZRangeValue::EffectiveFrequency(GetProcessing(), GetValue().IsWideRange());
  }
};
