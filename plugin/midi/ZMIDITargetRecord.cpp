#include "plugin/midi/ZMIDITargetRecord.h"

#include "core/ZVariant.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/parameters/ZParameterStore.h"
#include "plugin/parameters/ZSettingStore.h"

ZMIDITargetRecord::ZMIDITargetRecord(ZMIDIMappingHost* owner, int32_t index)
    : owner_(owner), number_(index + 1) {
  ZParameter::SetupNamed(enabled_, nullptr, ParameterName(" Enabled"), ZString(), ZString(), false,
                         0, false);
  ZParameter::SetupSimple(value_, nullptr, ParameterName(" Value"), ZString(), ZString());
  ZParameter::SetupSimple(maxValue_, nullptr, ParameterName(" MaxValue"), ZString(), ZString());
  value_.SetTarget(owner, &targetIndex_);
  maxValue_.SetTarget(owner, &targetIndex_);
}

ZString ZMIDITargetRecord::ParameterName(const char* suffix) const {
  ZString name = ZString::FromInteger(number_, 10, 0, u'0');
  name.Append(ZString::FromCString(suffix));
  return name;
}

void ZMIDITargetRecord::SetTarget(const ZString& name) {
  targetName_ = name;
  ResolveTarget();
}

void ZMIDITargetRecord::ResolveTarget() {
  targetIndex_ = owner_ != nullptr && targetName_.Length() > 0
                     ? owner_->ResolveParameterName(targetName_, nullptr)
                     : -1;
}

ZParameter* ZMIDITargetRecord::GetValidTarget() const {
  const int32_t t = targetIndex_;
  if (owner_ == nullptr || t < 0 || t >= owner_->GetHostEntryCount()) return nullptr;
  return owner_->GetHostEntryParameter(t);
}

void ZMIDITargetRecord::ApplyToTarget(double position) {
  const int32_t t = targetIndex_;
  ZParameter* target = GetValidTarget();
  if (target == nullptr) return;
  owner_->MoveParameterFromMIDI(t, position);
  target->SetNormalized(position);
  owner_->ReportParameterEdit(t, position);
}

void ZMIDITargetRecord::ResetTarget() {
  targetIndex_ = -1;
  targetName_ = ZString();
  enabled_.SetOn(enabled_.GetDefault());
  value_.GetValue().Set(value_.GetValue().GetDefault());
  maxValue_.GetValue().Set(maxValue_.GetValue().GetDefault());
}

bool ZMIDITargetRecord::StoreTarget(const ZStoreContext& context) {
  ZBoolSetting::Store(enabled_, context, ZString("Enabled"), false);
  const ZString key("ParameterName");
  if (context.IsStoring()) {
    if (targetName_.Length() == 0) return false;
    detail::SetAttribute(context, key, ZVariant(targetName_));
  } else {
    const ZVariant* stored = detail::FindAttribute(context, key);
    const ZString name = stored != nullptr ? stored->ToString() : ZString();
    if (name.Length() == 0) {
      Reset();
      return false;
    }
    ZString resolved;
    targetIndex_ = owner_ != nullptr ? owner_->ResolveParameterName(name, &resolved) : -1;
    targetName_ = targetIndex_ >= 0 && resolved.Length() > 0 ? resolved : name;
  }
  value_.SerializeWithDefault(context, ZString("Value"), 0.0);
  maxValue_.SerializeWithDefault(context, ZString("MaxValue"), 1.0);
  return true;
}
