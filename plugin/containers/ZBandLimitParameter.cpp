#include "plugin/containers/ZBandLimitParameter.h"

#include <cmath>

#include "core/ZAudioThreadScope.h"
#include "core/ZValueTexts.h"

ZBandLimitParameter::ZBandLimitParameter()
    : ZLogParameter(ZValueRef<double>::Own(std::log10(kDefaultFrequency)), std::log10(20.0),
                    std::log10(20000.0)) {
  ZNumericValue& value = GetValue();
  value.SetRange(std::log10(20.0), std::log10(20000.0));
  value.SetDefault(std::log10(kDefaultFrequency));
  value.Set(std::log10(kDefaultFrequency));
  value.SetIncrements(0.00075, 0.0075);
  ApplyNow();
}

ZString ZBandLimitParameter::NormalizedToText(double n) const {
  const ZLockGuard guard(lock_, true, true);
  if (presentation_ != nullptr) return presentation_->NormalizedToDisplayText(n);
  return ZLogParameter::NormalizedToText(n);
}

bool ZBandLimitParameter::ReadNormalizedText(const ZString& text, double& normalized) const {
  const ZLockGuard guard(lock_, true, true);
  if (presentation_ != nullptr) return presentation_->ReadDisplayText(text, normalized);
  return ZLogParameter::ReadNormalizedText(text, normalized);
}

void ZBandLimitParameter::SetPresentation(const ZNormalizedValue* presentation) {
  // A design inside an audio block only tries: a text being made meanwhile keeps the former
  // units until the next design.
  const ZWaitOrTryLockGuard guard(&lock_, !ZAudioThreadScope::Active(), true);
  if (guard.Held()) presentation_ = presentation;
}

const ZNormalizedValue* ZBandLimitParameter::GetPresentation() const {
  const ZLockGuard guard(lock_, true, true);
  return presentation_;
}
