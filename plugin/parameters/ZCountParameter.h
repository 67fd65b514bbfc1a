#pragma once
// ZCountParameter: a count whose minimum means "none" and reads "Off" (a multiparameter's Step
// count, the arpeggiator's counts). Randomize draws only when the parameter allows it.

#include "plugin/parameters/ZParameterClasses.h"

class ZCountParameter : public ZIntParameter {
 public:
  using ZIntParameter::ZIntParameter;

  ZString GetValueText() const override {
    return GetValue().Get() > GetValue().GetMin() ? ZIntParameter::GetValueText() : ZString("Off");
  }
  ZString NormalizedToText(double normalized) const override {
    return normalized > 1e-10 ? ZIntParameter::NormalizedToText(normalized) : ZString("Off");
  }
};
