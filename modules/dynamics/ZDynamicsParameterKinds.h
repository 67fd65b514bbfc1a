#pragma once
// The time and range parameter kinds of the dynamics modules: seconds on a fourth-root or a
// square-root knob, seconds with "Off" at zero, and a range in dB that reads "Off" at its top.

#include "plugin/parameters/ZNumberParameters.h"

// Seconds on the fourth-root knob, shown and typed in milliseconds.
class ZQuarticTimeParameter : public ZNumberParameterT<ZTimeValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

// Seconds on the square-root knob, shown and typed in milliseconds.
class ZSquareTimeParameter
    : public ZNumberParameterT<detail::ZCurved<ZTimeValue, detail::ZSquareCurve>> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

// Seconds on the fourth-root knob, "Off" at zero.
class ZQuarticTimeOffParameter : public ZNumberParameterT<ZTimeOffValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

// A level interval in dB, shown "{+0.2} dB", "Off" at the top of its range.
class ZDecibelRangeParameter : public ZDecibelMaxOffParameter {
 public:
  ZDecibelRangeParameter(const ZValueRef<double>& ref, double min, double max)
      : ZDecibelMaxOffParameter(ref, min, max) {
    GetValue().SetFormat(ZString("{+0.2} dB"));
  }
};

// A ratio on the fourth-root knob: "Infinity" at 20, "r : 1" from 1 up, "1 : (2 - r)" below.
class ZQuarticRatioParameter
    : public ZNumberParameterT<detail::ZCurved<ZRatioValue, detail::ZQuarticCurve>> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};
