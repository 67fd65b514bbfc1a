#pragma once
// The compressor's ratio: 1 to 100 on a fourth-power knob, so that the musical ratios below 10
// take most of its travel. The top of the range is the unlimited ratio, shown as "Infinity"
// with the ratios whose two decimals would read as it; every other ratio shows as "r : 1" (or
// "1 : (2 - r)" below 1, an expansion ratio, which a range starting at 1 never reaches).
//
// Typed text: "1 : x" is the ratio 2 - x, "x : 1" the ratio x, "Infinity" the top; any other
// text is read as a typed number, then clamped into the range. A text that spells no number is
// not taken. Every text this value shows thus reads back as the same ratio.

#include "core/ZString.h"
#include "plugin/parameters/ZNumberParameters.h"

class ZSurgePressRatioValue : public detail::ZCurved<ZRatioValue, detail::ZQuarticCurve> {
 public:
  using ZCurved::ZCurved;


 protected:
  // The unlimited ratio is the range's maximum.
  ZString FormatValue(double value) const override { return RatioText(value, GetMax()); }
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

class ZSurgePressRatioParameter : public ZNumberParameterT<ZSurgePressRatioValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};
