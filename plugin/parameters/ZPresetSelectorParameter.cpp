#include "io/ZXMLItem.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "plugin/parameters/ZParameterStore.h"
#include "plugin/presets/ZPresetManagerPluginGroupBase.h"

namespace {

bool IsInPresetDocument(const ZXMLItem& item) {
  return (item.Root().GetFlags() & ZXMLItem::kFlagPreset) != 0;
}

}  // namespace

ZPresetSelectorParameter::ZPresetSelectorParameter() = default;

ZPresetSelectorParameter::~ZPresetSelectorParameter() = default;

void ZPresetSelectorParameter::SetPresetManager(std::unique_ptr<ZPresetManagerPluginGroupBase> manager) {
  presetManager_ = std::move(manager);
}

void ZPresetSelectorParameter::Serialize(const ZStoreContext& context, bool generic) {
  if (!detail::TakesPartIn(*this, context)) return;
  const bool hasSwitch = (switchFlags_ & kHasSwitch) != 0;
  const bool collapsible = (menuOptions_ & kCollapsible) != 0;
  if (!hasSwitch && !collapsible && presetManager_ == nullptr) return;
  if (hasSwitch) ZOnOffParameter::Serialize(context, generic);
  if (!collapsible && presetManager_ == nullptr) return;
  const ZString key = detail::AttributeKey(*this, context, generic);
  if (collapsible) {
    ZString collapsedKey = key;
    collapsedKey.Append(ZString("Collapsed"));
    const bool byDefault = (menuOptions_ & kCollapsedByDefault) != 0;
    if (context.IsStoring()) {
      if (collapse_ != 0 || byDefault)
        detail::SetAttribute(context, collapsedKey, ZVariant(static_cast<int8_t>(collapse_)));
    } else if (!IsInPresetDocument(*context.item)) {
      const ZVariant* stored = detail::FindAttribute(context, collapsedKey);
      collapse_ = stored != nullptr ? static_cast<uint8_t>(stored->GetInt()) : (byDefault ? 1 : 0);
    }
  }
  if (presetManager_ != nullptr) {
    ZString subKey = key;
    subKey.Append(ZString("PresetManager"));
    const uint8_t flags =
        static_cast<uint8_t>(context.flags & (ZStoreContext::kStoring | ZStoreContext::kHashKeys));
    if (!context.IsStoring()) {
      // A load reads the document as it is: a missing sub-item reads as an empty one.
      ZXMLItem empty;
      ZXMLItem* sub = context.item->FindSubItem(subKey);
      presetManager_->GetIdentity().Store(ZStoreContext{flags, sub != nullptr ? sub : &empty});
      return;
    }
    ZXMLItem* sub = context.item->GetOrAddSubItem(subKey);
    presetManager_->GetIdentity().Store(ZStoreContext{flags, sub});
    if (sub->Attributes().Count() == 0 && sub->SubItemCount() == 0) context.item->RemoveSubItem(sub, false);
  }
}

void ZPresetSelectorParameter::RefreshControl() {
  ZParameterControl* control = GetControl();
  if (control != nullptr && (switchFlags_ & kHasSwitch) != 0) control->SetOnState(IsOn());
  ZParameter::RefreshControl();
}
