#include "plugin/parameters/ZTargetValueParameter.h"

#include "plugin/parameters/ZHostParameterAccess.h"

namespace detail {

ZLockable* ZTargetLinkedValue::GetLinkLock() const { return parameter_.GetTargetLock(); }

ZParameterBase* ZTargetLinkedValue::GetLinkTarget() const {
  ZParameter* target = parameter_.GetTargetParameter();
  return target == &parameter_ ? nullptr : target;
}

ZString ZTargetLinkedValue::ValueToDisplayText() const {
  const double position = GetMin() == GetMax() ? 0.0 : ValueToNormalized(Get());
  return NormalizedToDisplayText(position);
}

bool ZTargetLinkedValue::SetDisplayText(const ZString& text) {
  const double number = NormalizedToValue(DisplayTextToNormalized(text));
  SetChanged();
  const bool changed = Get() != number;
  if (changed) Set(number);
  Clamp();
  return changed;
}

}  // namespace detail

ZTargetValueParameter::ZTargetValueParameter(double defaultValue)
    : ZLinkedValueParameter(ZValueRef<double>::Own(defaultValue), 0.0, 1.0, *this) {}

ZParameter* ZTargetValueParameter::GetTargetParameter() const {
  if (plugin_ == nullptr || targetIndex_ == nullptr) return nullptr;
  const int32_t index = *targetIndex_;
  if (index < 0 || index >= plugin_->GetHostEntryCount()) return nullptr;
  return plugin_->GetHostEntryParameter(index);
}

const ZParameterBase* ZTargetValueParameter::OtherTarget() const {
  const ZParameter* target = GetTargetParameter();
  return target == this ? nullptr : target;
}

ZString ZTargetValueParameter::GetValueText() const {
  const ZLockGuard guard = ZLockGuard::FromPointer(lock_, true, true);
  if (const ZParameterBase* target = OtherTarget()) return target->NormalizedToText(GetNormalized());
  return GetValue().ValueToDisplayText();
}

ZString ZTargetValueParameter::NormalizedToText(double normalized) const {
  const ZLockGuard guard = ZLockGuard::FromPointer(lock_, true, true);
  if (const ZParameterBase* target = OtherTarget()) return target->NormalizedToText(normalized);
  return ZLinkedValueParameter::NormalizedToText(normalized);
}

bool ZTargetValueParameter::ReadNormalizedText(const ZString& text, double& normalized) const {
  const ZLockGuard guard = ZLockGuard::FromPointer(lock_, true, true);
  if (const ZParameterBase* target = OtherTarget())
    return target->ReadNormalizedText(text, normalized);
  return ZLinkedValueParameter::ReadNormalizedText(text, normalized);
}
