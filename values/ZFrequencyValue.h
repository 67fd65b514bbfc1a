#pragma once
// ZFrequencyValue: a frequency kept as log10 of hertz (so that sliders and ranges are
// logarithmic), shown as the frequency text of 10 to its power; typed text is read as hertz
// ("kHz" multiplies by 1000) and taken when positive.

#include "values/ZNumericValue.h"

class ZFrequencyValue : public ZNumericValue {
 public:
  using ZNumericValue::ZNumericValue;
  // The range is log10 of hertz.
  void PrepareTextEditor(ZValueEntryDialog& dialog) override;

 protected:
  ZString FormatValue(double value) const override;
  bool ParseDisplayText(const ZString& text, double& value) const override;
};
