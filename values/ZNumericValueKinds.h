#pragma once
// The members of the double-precision value family that differ from ZNumericValue in their
// curve (the map between the linear position and the normalized position), their display text,
// their typed text or an end text shown at one end of the range.

#include <cstdint>

#include "values/ZNumericValue.h"
#include "values/ZValueTextReaders.h"

namespace detail {

// n = p^(1/4), p = n^4: fine resolution near the bottom of a time range.
struct ZQuarticCurve {
  static double Forward(double p);
  static double Inverse(double n);
  static void InverseArray(double* values, int32_t count);
  static void InverseArray(float* values, int32_t count);
};

// n = sqrt(max(p, 0)), p = n^2.
struct ZSquareCurve {
  static double Forward(double p);
  static double Inverse(double n);
  static void InverseArray(double* values, int32_t count);
  static void InverseArray(float* values, int32_t count);
};

// A value class with its curve replaced.
template <class Base, class Curve>
class ZCurved : public Base {
 public:
  using Base::Base;
  double ForwardCurve(double p) const override { return Curve::Forward(p); }
  double InverseCurve(double n) const override { return Curve::Inverse(n); }
  void InverseCurveArray(double* values, int32_t count) const override {
    Curve::InverseArray(values, count);
  }
  void InverseCurveArray(float* values, int32_t count) const override {
    Curve::InverseArray(values, count);
  }
};

}  // namespace detail

// Which end of the range shows the end text instead of a number.
enum class ZEndTextSide { kMin, kMax };

// A value class that shows an end text ("Off" unless the owner replaces it) when the number is
// within 1e-10 of one end of its range, or the position within 1e-10 of that end, and for a
// number too close to the end to show a different one ("0 ms" beside "Peak"): the text that
// would read back as the end shows the end text.
template <class Base, ZEndTextSide Side>
class ZWithEndText : public Base {
 public:
  using Base::Base;

  ZString GetEndText() const { return endText_; }
  void SetEndText(const ZString& text) { endText_ = text; }

  bool IsAtEnd(double value) const {
    return Side == ZEndTextSide::kMin ? value <= this->GetMin() + 1e-10
                                      : value >= this->GetMax() - 1e-10;
  }
  static bool IsAtEndNormalized(double n) {
    return Side == ZEndTextSide::kMin ? n <= 1e-10 : n >= 1.0 - 1e-10;
  }

  ZString ValueToDisplayText() const override {
    return IsAtEnd(this->Get()) ? endText_ : NumberText(Base::ValueToDisplayText());
  }
  ZString NormalizedToDisplayText(double n) const override {
    return IsAtEndNormalized(n) ? endText_ : NumberText(Base::NormalizedToDisplayText(n));
  }

 protected:
  // The number's text, or the end text when the number as shown is the end.
  ZString NumberText(const ZString& text) const {
    double value = 0.0;
    return Base::ParseDisplayText(text, value) && IsAtEnd(value) ? endText_ : text;
  }

  bool ParseDisplayText(const ZString& text, double& value) const override {
    if (!IsTextNoCase(text, endText_)) return Base::ParseDisplayText(text, value);
    value = Side == ZEndTextSide::kMin ? this->GetMin() : this->GetMax();
    return true;
  }

 private:
  ZString endText_{"Off"};
};

// A level in dB, shown as "{+0.2} dB".
class ZDecibelValue : public ZNumericValue {
 public:
  ZDecibelValue(const ZValueRef<double>& ref, double min, double max);
};

// A fraction shown and typed in percent.
class ZPercentValue : public ZNumericValue {
 public:
  using ZNumericValue::ZNumericValue;

 protected:
  ZString FormatValue(double value) const override;
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

// Seconds, shown and typed in milliseconds, on the quartic curve.
class ZTimeValue : public detail::ZCurved<ZNumericValue, detail::ZQuarticCurve> {
 public:
  using ZCurved::ZCurved;

  bool FineStep(int32_t count) override;
  // Sets the number directly.
  bool SetFromSeconds(double seconds) override;
  // Note lengths at the host tempo.
  void PrepareTextEditor(ZValueEntryDialog& dialog) override;

 protected:
  ZString FormatValue(double value) const override;
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

class ZTimeOffValue : public ZWithEndText<ZTimeValue, ZEndTextSide::kMin> {
 public:
  using ZWithEndText::ZWithEndText;
};

class ZSquareTimeOffValue : public detail::ZCurved<ZTimeOffValue, detail::ZSquareCurve> {
 public:
  using ZCurved::ZCurved;
};

// Identity curve; fine steps move the normalized position. Base of the logarithmic values.
class ZCurveValue : public ZNumericValue {
 public:
  // inc 1 and maxinc 100, or 1 % and 10 % of the range when 1 % of it is below 1.
  ZCurveValue(const ZValueRef<double>& ref, double min, double max);

  bool FineStep(int32_t count) override { return StepNormalized(count); }
};

// A frequency in Hz on a logarithmic scale between min and max.
class ZLogValue : public ZCurveValue {
 public:
  ZLogValue(const ZValueRef<double>& ref, double min, double max);

  double ValueToNormalized(double value) const override;
  double NormalizedToValue(double n) const override;
  void NormalizedToValueArray(double* values, int32_t count) const override;
  void NormalizedToValueArray(float* values, int32_t count) const override;
  bool FineStep(int32_t count) override;
  // A period: the number becomes 1 / seconds.
  bool SetFromSeconds(double seconds) override;
  void UpdateIncrements() override;

 protected:
  ZString FormatValue(double value) const override;
  bool ParseDisplayText(const ZString& text, double& value) const override;

 private:
  void UpdateLogRange() noexcept;

  double lnMin_ = 0.0;
  double lnMax_ = 0.0;
};

class ZLogOffValue : public ZWithEndText<ZLogValue, ZEndTextSide::kMin> {
 public:
  using ZWithEndText::ZWithEndText;
};

class ZLogMaxOffValue : public ZWithEndText<ZLogValue, ZEndTextSide::kMax> {
 public:
  using ZWithEndText::ZWithEndText;
};

// log10 of a frequency in Hz on a linear range, shown and typed as the frequency.
class ZLogFrequencyValue : public ZNumericValue {
 public:
  using ZNumericValue::ZNumericValue;
  // The range is log10 of hertz.
  void PrepareTextEditor(ZValueEntryDialog& dialog) override;

  // A period p in seconds: the number becomes log10(1 / p); refused for p <= 1e-10.
  bool SetFromSeconds(double seconds) override;

 protected:
  ZString FormatValue(double value) const override;
  // Only a positive frequency is taken.
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

// The square root of an amplitude factor, shown and typed in dB.
class ZGainValue : public ZNumericValue {
 public:
  using ZNumericValue::ZNumericValue;

  // sqrt(10^(dB / 20)): the stored number of a level in dB.
  static double FromDecibels(double decibels);

 protected:
  ZString FormatValue(double value) const override;
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

// A compression ratio r: "Infinity" at the unlimited ratio (20 unless given), "r : 1" from 1
// up, "1 : (2 - r)" below. A ratio whose two decimals would read as the unlimited one shows
// "Infinity" too, so that every text reads back as the ratio it was shown for.
class ZRatioValue : public detail::ZCurved<ZNumericValue, detail::ZSquareCurve> {
 public:
  static constexpr double kUnlimited = 20.0;

  using ZCurved::ZCurved;

  bool FineStep(int32_t count) override;

  static ZString RatioText(double ratio, double unlimited = kUnlimited);
  // "Infinity" gives the unlimited ratio, "1 : v" gives 2 - v, "v : 1" gives v; any other text
  // is read as the ratio itself. NaN when the text spells no ratio.
  static double ParseRatioText(const ZString& text, double unlimited = kUnlimited);

 protected:
  ZString FormatValue(double value) const override { return RatioText(value); }
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

class ZNumericMaxOffValue
    : public ZWithEndText<detail::ZCurved<ZNumericValue, detail::ZQuarticCurve>,
                          ZEndTextSide::kMax> {
 public:
  using ZWithEndText::ZWithEndText;

  bool FineStep(int32_t count) override;
};
