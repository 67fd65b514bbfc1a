#pragma once
// The value and parameter classes that modulator sets add to the number-parameter family:
// oscillator rates on a quartic position curve, phases kept as fractions of a turn and shown in
// degrees, levels kept as linear factors and shown in dB, four-decimal numbers on the quartic
// curve, logarithmic frequencies, FFT sizes kept as exponents and the pitch follower's three
// transposition parameters. Modules and editors reuse them.

#include <cstdint>

#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

// A rate in Hz: position = fraction^(1/4), so that slow rates get most of the travel.
class ZLFOFrequencyValue : public detail::ZCurved<ZNumericValue, detail::ZQuarticCurve> {
 public:
  using ZCurved::ZCurved;

  // The position moves by count x 0.00025.
  bool FineStep(int32_t count) override { return StepNormalized(count); }
  // A period t in seconds becomes the rate 1 / t; refused for t <= 1e-10.
  bool SetFromSeconds(double seconds) override;

 protected:
  ZString FormatValue(double value) const override;
  // "1 kHz" is 1000; the range limits afterwards.
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

class ZLFOFrequencyParameter : public ZNumberParameterT<ZLFOFrequencyValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

// A fraction of a turn, shown as "90° (25.0%)" and typed in degrees.
class ZPhaseValue : public ZNumericValue {
 public:
  using ZNumericValue::ZNumericValue;

 protected:
  ZString FormatValue(double value) const override;
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

class ZPhaseParameter : public ZNumberParameterT<ZPhaseValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

// A linear gain factor, shown and typed in dB ("silence" below 1e-10).
class ZGainFactorValue : public ZNumericValue {
 public:
  using ZNumericValue::ZNumericValue;

 protected:
  ZString FormatValue(double value) const override;
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

class ZGainFactorParameter : public ZNumberParameterT<ZGainFactorValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;

  // v = factor x value, clamped; value and processing side both take it.
  bool ApplyGainFactor(double factor) override;
  // The linear ramp of the factor from the last applied value to the processing side.
  bool ComputeGainRamp(int32_t count, double& start, double& step, double scale) override;
};

// A plain number with four decimals on the quartic curve.
class ZFourDecimalValue : public detail::ZCurved<ZNumericValue, detail::ZQuarticCurve> {
 public:
  ZFourDecimalValue(const ZValueRef<double>& ref, double min, double max);

  bool FineStep(int32_t count) override { return StepNormalized(count); }
};

class ZFourDecimalParameter : public ZNumberParameterT<ZFourDecimalValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

// An FFT size kept as its exponent and shown as the power of two.
class ZPowerOfTwoParameter : public ZIntParameter {
 public:
  using ZIntParameter::ZIntParameter;

  ZString GetValueText() const override;
  ZString NormalizedToText(double normalized) const override;
  // The leading (optionally negative) integer n: floor(log2 n) from n = 2 on, else 0; clamped.
  // A text that does not start with one is refused.
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;

  // 2^(exponent mod 32) in decimal.
  static ZString ExponentText(int32_t exponent);
};

// The pitch follower's transposition: octaves, semitones and cents, summed.
struct ZPitchShiftParameters {
  ZPitchShiftParameters();

  // The shift in semitones.
  double GetSemitones() const;

  ZIntParameter ShiftOctaves;
  ZIntParameter ShiftSemitones;
  ZSignedParameter ShiftCents;
};

// Seconds on the quartic position curve, shown and typed in milliseconds.
class ZLFOTimeParameter : public ZNumberParameterT<ZTimeValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};
