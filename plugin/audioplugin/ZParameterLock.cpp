#include "plugin/audioplugin/ZParameterLock.h"

#include <algorithm>

#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "values/ZValue.h"

std::unique_ptr<ZPluginModulationPart> detail::CreateParameterLock(ZAudioPlugin& owner, int32_t) {
  return std::make_unique<ZParameterLock>(owner);
}

ZParameterLock::ZParameterLock(ZAudioPlugin& owner) : ZParameterLinkOwner(&owner), owner_(owner) {
  // The lock never stores its ranges flag: only the "ACM" option gives it the range parameters.
  UpdateRangeParameters();
}

void ZParameterLock::ClearLinks() {
  const ZLockGuard guard(GetLock(), true, true);
  ZParameterLinkOwner::ClearLinks();
}

void ZParameterLock::ResolveTargets() {
  const ZLockGuard guard(GetLock(), true, true);
  for (ZParameterLink* link : GetLinks()) link->ResolveTarget();
}

bool ZParameterLock::Drives(const ZParameterBase* parameter) const {
  for (ZParameterLink* link : GetLinks()) {
    if (owner_.GetHostEntryParameter(link->GetTargetIndex()) == parameter) return true;
  }
  return false;
}

void ZParameterLock::Clear() {
  ClearLinks();
  Enabled = false;
}

void ZParameterLock::Store(const ZStoreContext& context) {
  detail::StoreFlag(context, ZXMLKey("Enabled"), Enabled, false);
  StoreLinks(context);
}

bool ZParameterLock::LoadPreset(const ZXMLItem& node) {
  return owner_.LoadLinkPreset(*this, owner_.GetProcessingLock(), node);
}

void ZParameterLock::BeginLoad() {
  enabledAtBegin_ = Enabled;
  if (!enabledAtBegin_) return;
  if (depth_ == 0) {
    const ZLockGuard guard(GetLock(), true, true);
    for (ZParameterLink* link : GetLinks()) {
      const ZParameter* target = owner_.GetHostEntryParameter(link->GetTargetIndex());
      auto& value = link->Value().GetValue();
      const double v =
          std::max(std::min(target != nullptr ? target->GetNormalized() : 0.0, value.GetMax()),
                   value.GetMin());
      if (value.Get() != v) value.Set(v);
      value.SetChanged();
    }
  }
  ++depth_;
}

void ZParameterLock::EndLoad() {
  if (!enabledAtBegin_) return;
  if (depth_ == 1) {
    const ZLockGuard guard(GetLock(), true, true);
    for (ZParameterLink* link : GetLinks()) {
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
