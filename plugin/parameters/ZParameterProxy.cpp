#include "plugin/parameters/ZParameterProxy.h"

#include "core/ZAudioThreadScope.h"
#include "plugin/parameters/ZParameterLinkOwner.h"

namespace {

// Holds the re-entry flag and, when one is given, the lock for one forwarded call; the audio
// thread only tries the lock.
class ZForwardScope {
 public:
  ZForwardScope(std::atomic<int32_t>& busy, ZLockable* lock, bool tryOnly) : busy_(busy) {
    int32_t expected = 0;
    entered_ = busy_.compare_exchange_strong(expected, 1, std::memory_order_acq_rel);
    const bool wait = !tryOnly && !ZAudioThreadScope::Active();
    if (entered_ && lock != nullptr && lock->Lock(wait, true, false)) lock_ = lock;
    locked_ = entered_ && (lock == nullptr || lock_ != nullptr);
  }
  ZForwardScope(const ZForwardScope&) = delete;
  ZForwardScope& operator=(const ZForwardScope&) = delete;
  ~ZForwardScope() {
    if (lock_ != nullptr) lock_->Unlock(true);
    if (entered_) busy_.store(0, std::memory_order_release);
  }
  bool Ready() const noexcept { return locked_; }

 private:
  std::atomic<int32_t>& busy_;
  ZLockable* lock_ = nullptr;
  bool entered_ = false;
  bool locked_ = false;
};

}  // namespace

template <class R, class Call>
R ZParameterProxy::Forward(std::atomic<int32_t>& busy, R fallback, Call&& call) const {
  const ZForwardScope scope(busy, GetLock(), IsTryLockOnly());
  if (!scope.Ready()) return fallback;
  return call(GetTarget());
}

void ZParameterProxy::Changed(double normalized) {
  Forward(valueBusy_, false, [&](ZParameterBase* target) {
    if (target != nullptr) target->Changed(normalized);
    ZParameter::Changed(normalized);
    return true;
  });
}

bool ZParameterProxy::SetNormalized(double normalized) {
  return Forward(valueBusy_, false, [&](ZParameterBase* target) {
    if (target == nullptr || !target->SetNormalized(normalized)) return false;
    PostChanged(normalized);
    return true;
  });
}

double ZParameterProxy::GetAppliedNormalized() const {
  return Forward(valueBusy_, 0.0, [](ZParameterBase* target) {
    return target != nullptr ? target->GetAppliedNormalized() : 0.0;
  });
}

double ZParameterProxy::GetNormalized() const {
  return Forward(valueBusy_, 0.0, [](ZParameterBase* target) {
    return target != nullptr ? target->GetNormalized() : 0.0;
  });
}

void ZParameterProxy::ApplyNow() {
  Forward(valueBusy_, false, [](ZParameterBase* target) {
    if (target != nullptr) target->ApplyNow();
    return true;
  });
}

void ZParameterProxy::ResetRamp() {
  Forward(valueBusy_, false, [](ZParameterBase* target) {
    if (target != nullptr) target->ResetRamp();
    return true;
  });
}

double ZParameterProxy::GetDefaultNormalized() const {
  return Forward(valueBusy_, 0.0, [](ZParameterBase* target) {
    return target != nullptr ? target->GetDefaultNormalized() : 0.0;
  });
}

void ZParameterProxy::Clamp() {
  Forward(valueBusy_, false, [](ZParameterBase* target) {
    if (target != nullptr) target->Clamp();
    return true;
  });
}

void ZParameterProxy::Update() {
  Forward(valueBusy_, false, [](ZParameterBase* target) {
    if (target != nullptr) target->Update();
    return true;
  });
}

bool ZParameterProxy::ApplyGainFactor(double factor) {
  return Forward(valueBusy_, false, [&](ZParameterBase* target) {
    return target != nullptr && target->ApplyGainFactor(factor);
  });
}

// Without a target the proxy shows and reads its position as every parameter does.
ZString ZParameterProxy::GetValueText() const {
  return Forward(textBusy_, ZString(), [&](ZParameterBase* target) {
    return target != nullptr ? target->GetValueText() : ZParameter::NormalizedToText(GetNormalized());
  });
}

ZString ZParameterProxy::NormalizedToText(double normalized) const {
  return Forward(textBusy_, ZString(), [&](ZParameterBase* target) {
    return target != nullptr ? target->NormalizedToText(normalized)
                             : ZParameter::NormalizedToText(normalized);
  });
}

bool ZParameterProxy::ReadNormalizedText(const ZString& text, double& normalized) const {
  return Forward(textBusy_, false, [&](ZParameterBase* target) {
    return target != nullptr ? target->ReadNormalizedText(text, normalized)
                             : ZParameter::ReadNormalizedText(text, normalized);
  });
}

ZParameterBase* ZLinkParameterProxy::GetTarget() const {
  if (owner_ == nullptr) return nullptr;
  const ZParameterLinkList& links = owner_->GetLinks();
  if (slotIndex_ < 0 || slotIndex_ >= links.Count()) return nullptr;
  ZParameterLink* link = links[slotIndex_];
  switch (which_) {
    case kValue:
      return &link->Value();
    case kMaxValue:
      return &link->MaxValue();
    case kRange:
      return &link->Range();
    default:
      return nullptr;
  }
}
