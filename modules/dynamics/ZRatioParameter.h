#pragma once
// The compressor's ratio: 1 to 100 on a fourth-power knob, so that the musical ratios below 10
// take most of its travel. The top of the range is the unlimited ratio and the only value shown
// as "Infinity"; every other ratio shows as "r : 1" (or "1 : (2 - r)" below 1, an expansion
// ratio, which a range starting at 1 never reaches).
//
// Typed text: "1 : x" is the ratio 2 - x; any other text is read as a number (a decimal comma
// counts as a point, text after the number is ignored, no number is 0, "Infinity" is infinite),
// then clamped into the range. Every text this value shows thus reads back as the same ratio.

#include "core/ZString.h"
#include "plugin/parameters/ZNumberParameters.h"

class ZSurgePressRatioValue : public detail::ZCurved<ZRatioValue, detail::ZQuarticCurve> {
 public:
  using ZCurved::ZCurved;

  // The text of a ratio under the rule above; the unlimited ratio is the range's maximum.
  static ZString RatioText(double ratio, double unlimited);

 protected:
  ZString FormatValue(double value) const override { return RatioText(value, GetMax()); }
  // False only for a text that reads as no number at all (NaN).
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

class ZSurgePressRatioParameter : public ZNumberParameterT<ZSurgePressRatioValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};
