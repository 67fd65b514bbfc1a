#pragma once
// Parameter classes that several modules embed: a percentage whose lowest value reads "Mono", a
// time whose zero reads "Peak", and one number that sets both the wet and the dry amount.

#include <cstdint>

#include "plugin/parameters/ZNumberParameter.h"
#include "values/ZNumericValueKinds.h"

// A fraction in percent over (a, b), "Mono" at a. Built with the storage of its number, whose
// value becomes the default (clamped into the range); the knob's origin is the value 0.
class ZMonoRangeValue : public ZWithEndText<ZPercentValue, ZEndTextSide::kMin> {
 public:
  ZMonoRangeValue(const ZValueRef<double>& ref, double a, double b);
};

class ZMonoRangeParameter : public ZNumberParameterT<ZMonoRangeValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

// Seconds 0 .. 1 on a fourth-root knob, shown and typed in milliseconds, "Peak" at 0.
class ZPeakTimeParameter : public ZNumberParameterT<ZTimeOffValue> {
 public:
  explicit ZPeakTimeParameter(const ZValueRef<double>& ref = ZValueRef<double>::Own(0.0));
};

// v over (a, b), normally 0 .. 2: wet amount min(1, v), dry amount min(1, 2 - v). Typed text is
// the shown pair or a plain number in percent of v.
class ZDryWetValue : public ZNumericValue {
 public:
  ZDryWetValue(const ZValueRef<double>& ref, double a, double b);

  static double WetAmount(double v) { return v < 1.0 ? v : 1.0; }
  static double DryAmount(double v) { return 2.0 - v < 1.0 ? 2.0 - v : 1.0; }

 protected:
  // "{0}% wet, {1}% dry" with both amounts in whole percent.
  ZString FormatValue(double value) const override;
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

class ZDryWetParameter : public ZNumberParameterT<ZDryWetValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};
