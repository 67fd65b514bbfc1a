#include "plugin/audioplugin/ZParameterLock.h"

#include <algorithm>

#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "plugin/parameters/ZValue.h"

std::unique_ptr<ZPluginModulationPart> detail::CreateParameterLock(ZAudioPlugin& owner, int32_t) {
  return std::make_unique<ZParameterLock>(owner);
}

void ZParameterLock::ClearLinks() {
  const ZLockGuard guard(lock_, true, true);
  links_.Clear();
}

void ZParameterLock::ResolveTargets() {
  const ZLockGuard guard(lock_, true, true);
  for (ZParameterLink* link : links_) link->ResolveTarget();
}

bool ZParameterLock::Drives(const ZParameterBase* parameter) const {
  for (ZParameterLink* link : links_) {
    if (owner_.GetHostEntryParameter(link->GetTargetIndex()) == parameter) return true;
  }
  return false;
}

void ZParameterLock::Reset() {
  Enabled = false;
  ClearLinks();
}

void ZParameterLock::Store(const ZStoreContext& context) {
  detail::StoreFlag(context, ZXMLKey("Enabled"), Enabled, false);
  const ZLockGuard guard(lock_, true, true);
  links_.Serialize(context, ZString("Parameter"), true, &owner_, this);
  if (!context.IsStoring()) {
    for (ZParameterLink* link : links_) link->Attach(&owner_, &lock_);
  }
}

void ZParameterLock::RememberValues() {
  recorded_ = Enabled;
  if (!recorded_) return;
  if (depth_ == 0) {
    const ZLockGuard guard(lock_, true, true);
    for (ZParameterLink* link : links_) {
      const ZParameter* target = owner_.GetHostEntryParameter(link->GetTargetIndex());
      auto& value = link->Value().GetValue();
      const double v = std::max(std::min(target != nullptr ? target->GetNormalized() : 0.0,
                                         value.GetMax()),
                                value.GetMin());
      if (value.Get() != v) value.Set(v);
      value.SetChanged();
    }
  }
  ++depth_;
}

void ZParameterLock::RestoreValues() {
  if (!recorded_) return;
  if (depth_ == 1) {
    const ZLockGuard guard(lock_, true, true);
    for (ZParameterLink* link : links_) {
      if (!link->IsEnabled()) continue;
      ZParameter* target = owner_.GetHostEntryParameter(link->GetTargetIndex());
      if (target == nullptr) continue;
      const double v = link->Value().GetValue().Get();
      if (target->SetNormalized(v) &&
          owner_.GetHostEntryParameter(link->GetTargetIndex()) == target)
        target->Changed(v);
    }
  }
  if (depth_ > 0) --depth_;
}
