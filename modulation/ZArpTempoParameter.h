#pragma once
// The arpeggiator's own tempo in beats per minute, on the quartic curve; its minimum reads
// "Off" and means the host's tempo and position.

#include "plugin/parameters/ZNumberParameter.h"
#include "values/ZNumericValueKinds.h"

class ZBpmValue : public ZWithEndText<detail::ZCurved<ZNumericValue, detail::ZQuarticCurve>,
                                      ZEndTextSide::kMin> {
 public:
  ZBpmValue(const ZValueRef<double>& ref, double min, double max);

  // The position moves by count x 0.00025.
  bool FineStep(int32_t count) override { return StepNormalized(count); }
  // A beat of d seconds: 60 / max(d, 1) beats per minute, clamped into the range.
  bool SetFromSeconds(double seconds) override;
};

class ZArpTempoParameter : public ZNumberParameterT<ZBpmValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;

  // A double under key when it differs from byDefault; a load clamps it into the range, and a
  // missing key loads byDefault.
  void Store(const ZStoreContext& context, const ZString& key, double byDefault) {
    SerializeWithDefault(context, key, byDefault);
  }
};
