#pragma once
// The members of the number-parameter family: which value each embeds, and the texts and gain
// operations in which they differ.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "plugin/parameters/ZNumberParameter.h"
#include "values/ZNumericValueKinds.h"
#include "values/ZValueVariants.h"

namespace detail {

// 10^(x/20): a level in dB as a linear gain.
double DecibelsToGain(double decibels);

// g(v) for the last v asked: a level that does not move keeps its gain from block to block
// without working it out again. [audio thread]
template <double (*Gain)(double)>
class ZGainMemo {
 public:
  double operator()(double v) {
    const auto bits = std::bit_cast<uint64_t>(v);
    if (!known_ || bits != bits_) {
      known_ = true;
      bits_ = bits;
      gain_ = Gain(v);
    }
    return gain_;
  }

 private:
  bool known_ = false;
  uint64_t bits_ = 0;
  double gain_ = 0.0;
};

// The gain ramp of a parameter that moved since the last block: from g(last applied) to
// g(processing) over count samples; without a move, the constant g(processing) and false.
template <class Base, class GainOf>
bool ComputeGainRampOf(Base& parameter, int32_t count, double& start, double& step, double scale,
                       GainOf&& gain) {
  const double current = parameter.GetProcessing();
  const double last = parameter.GetLastApplied();
  if (std::fabs(current - last) >= 1e-10 && count > 0) {
    start = gain(last) * scale;
    step = (gain(current) * scale - start) / count;
    parameter.SetLastApplied(current);
    return true;
  }
  start = gain(current) * scale;
  step = 0.0;
  return false;
}

// A gain factor applied to a parameter whose magnitude scales by m: v = m |v|, clamped to the
// range, on the value and the processing side alike.
template <class Parameter>
bool ApplyMagnitudeScale(Parameter& parameter, double m) {
  auto& value = parameter.GetValue();
  const double v = std::clamp(m * std::fabs(value.Get()), value.GetMin(), value.GetMax());
  parameter.SetProcessing(v);
  value.Set(v);
  return true;
}

// Gain factors applied to a parameter in dB: v + 20 log10(f), and the ramp on 10^(v/20).
template <class Base>
class ZDecibelGain : public Base {
 public:
  using Base::Base;

  bool ApplyGainFactor(double factor) override {
    auto& value = this->GetValue();
    const double v = std::clamp(value.Get() + std::log(factor) * 8.685889638065037,
                                value.GetMin(), value.GetMax());
    this->SetProcessing(v);
    value.Set(v);
    return true;
  }
  bool ComputeGainRamp(int32_t count, double& start, double& step, double scale) override {
    return ComputeGainRampOf(*this, count, start, step, scale, gain_);
  }

 private:
  ZGainMemo<&DecibelsToGain> gain_;
};

// A fraction shown and typed in percent.
template <class Base>
class ZPercentTexts : public Base {
 public:
  using Base::Base;

  ZString NormalizedToText(double n) const override;
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;
};

// Frequencies stored in documents as log10 of Hz; a stored value within 0.0001 Hz of an end of
// the range loads as that end.
template <class Base>
class ZLogStored : public Base {
 public:
  using Base::Base;

  double ToStored(double value) const override { return std::log10(std::max(value, 1e-10)); }
  double FromStored(double stored) const override {
    const auto& value = this->GetValue();
    const double hertz = std::pow(10.0, stored);
    if (hertz < value.GetMin() + 0.0001) return value.GetMin();
    if (hertz > value.GetMax() - 0.0001) return value.GetMax();
    return hertz;
  }
};

}  // namespace detail

class ZNumberParameter : public ZNumberParameterT<ZNumericValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

class ZDecibelParameter : public detail::ZDecibelGain<ZNumberParameterT<ZDecibelValue>> {
 public:
  using ZDecibelGain::ZDecibelGain;
};

class ZPercentParameter : public detail::ZPercentTexts<ZNumberParameterT<ZNumericValue>> {
 public:
  using ZPercentTexts::ZPercentTexts;
};

// Seconds, shown and typed in milliseconds.
class ZTimeParameter : public ZNumberParameterT<ZNumericValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;

  ZString NormalizedToText(double n) const override;
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;
};

// Seconds over 0..1 on the square curve, "Peak" at zero.
class ZTimeOffParameter : public ZNumberParameterT<ZSquareTimeOffValue> {
 public:
  explicit ZTimeOffParameter(const ZValueRef<double>& ref);
};

// Frequencies on a logarithmic scale with an end text at the bottom ("Off").
class ZFrequencyParameter : public ZNumberParameterT<ZLogOffValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

class ZLogFrequencyParameter : public detail::ZLogStored<ZFrequencyParameter> {
 public:
  using ZLogStored::ZLogStored;
};

// Frequencies with the end text at the top.
class ZFrequencyMaxParameter : public ZNumberParameterT<ZLogMaxOffValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

class ZLogFrequencyMaxParameter : public detail::ZLogStored<ZFrequencyMaxParameter> {
 public:
  using ZLogStored::ZLogStored;
};

// The square root of an amplitude factor, shown and typed in dB.
class ZGainParameter : public ZNumberParameterT<ZNumericValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;

  ZString NormalizedToText(double n) const override;
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;
};

class ZGainRampParameter : public ZGainParameter {
 public:
  using ZGainParameter::ZGainParameter;

  // v = sqrt(f) |v|, clamped.
  bool ApplyGainFactor(double factor) override;
  // The ramp on v^2.
  bool ComputeGainRamp(int32_t count, double& start, double& step, double scale) override;
};

class ZRatioParameter : public ZNumberParameterT<ZNumericValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;

  ZString NormalizedToText(double n) const override;
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;
};

// A level with an end text at the top of its range.
class ZDecibelMaxOffParameter : public ZNumberParameterT<ZNumericMaxOffValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

class ZDecibelMaxOffRampParameter : public detail::ZDecibelGain<ZDecibelMaxOffParameter> {
 public:
  using ZDecibelGain::ZDecibelGain;
};

// A filter resonance stored as a position 0..1 and shown as its quality q = 20 - 19.95 n^(1/4).
class ZResonanceParameter : public ZNumberParameterT<ZNumericValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;

  ZString NormalizedToText(double n) const override;
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;
};

// log10 of a frequency on a linear value, shown and typed as the frequency.
class ZLogParameter : public ZNumberParameterT<ZLogFrequencyValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

class ZFloatPercentParameter : public detail::ZPercentTexts<ZNumberParameterT<ZFloatValue>> {
 public:
  using ZPercentTexts::ZPercentTexts;
};

// A signed number; exact zero shows "0".
class ZSignedParameter : public ZNumberParameterT<ZSignedValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

// A pan position, typed in percent.
class ZPanParameter : public ZNumberParameterT<ZPanValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;

  bool ReadNormalizedText(const ZString& text, double& normalized) const override;
};
