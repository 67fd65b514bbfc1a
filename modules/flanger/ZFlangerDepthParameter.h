#pragma once
// The flanger's "Depth": one number over -2 .. 2 that sets both the wet and the dry amount. The
// wet amount is the number clamped to -1 .. 1 (negative: the flanging signal inverted), the dry
// amount min(2 - |v|, 1). Typed text is the shown pair or a percentage of v.

#include "plugin/parameters/ZNumberParameter.h"
#include "values/ZNumericValueKinds.h"

class ZFlangerDepthValue : public ZPercentValue {
 public:
  ZFlangerDepthValue(const ZValueRef<double>& ref, double min, double max);

  static double WetAmount(double v) { return v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v); }
  static double DryAmount(double v) {
    const double dry = 2.0 - (v < 0.0 ? -v : v);
    return dry < 1.0 ? dry : 1.0;
  }

 protected:
  // "{0}% wet, {1}% dry" with both amounts in whole percent.
  ZString FormatValue(double value) const override;
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

class ZFlangerDepthParameter : public ZNumberParameterT<ZFlangerDepthValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};
