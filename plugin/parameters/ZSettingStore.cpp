#include "plugin/parameters/ZSettingStore.h"

#include "core/ZVariant.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "plugin/parameters/ZParameterStore.h"

void ZBoolSetting::Store(ZOnOffParameter& parameter, const ZStoreContext& context,
                         const ZString& key, bool defaultValue) {
  if (context.item == nullptr) return;
  if (context.IsStoring()) {
    if (parameter.IsOn() != defaultValue)
      detail::SetAttribute(context, key, ZVariant(static_cast<int8_t>(parameter.IsOn() ? 1 : 0)));
    return;
  }
  const ZVariant* stored = detail::FindAttribute(context, key);
  parameter.SetOn(stored != nullptr ? stored->GetBool() : defaultValue);
}

void ZIntSetting::Store(ZIntParameter& parameter, const ZStoreContext& context, const ZString& key,
                        int32_t defaultValue) {
  if (context.item == nullptr) return;
  if (context.IsStoring()) {
    if (parameter.GetValue().Get() != defaultValue)
      detail::SetAttribute(context, key, ZVariant(parameter.GetValue().Get()));
    return;
  }
  const ZVariant* stored = detail::FindAttribute(context, key);
  parameter.GetValue().Set(stored != nullptr ? stored->GetInt() : defaultValue);
}
