#include "plugin/parameters/ZParameterStore.h"

#include "io/ZXMLItem.h"
#include "plugin/parameters/ZParameter.h"
#include "values/ZStoreSection.h"

namespace detail {

bool TakesPartIn(const ZParameter& parameter, const ZStoreContext& context) {
  if (!parameter.IsStored() || context.item == nullptr) return false;
  if ((parameter.GetFlagsC() & ZParameter::kTakesPartInPresets) != 0) return true;
  return (context.item->Root().GetFlags() & ZXMLItem::kFlagPreset) == 0;
}

// Stores and newer documents key parameters by "#", older ones by "parameter".
static bool KeysByHash(const ZStoreContext& context) {
  return context.IsStoring() || context.HasHashKeys();
}

ZString AttributeKey(const ZParameter& parameter, const ZStoreContext& context, bool generic) {
  return parameter.FormatName(KeysByHash(context), generic);
}

const ZVariant* FindParameterAttribute(const ZParameter& parameter, const ZStoreContext& context,
                                       bool generic) {
  return FindAttribute(context, parameter.FormatKey(KeysByHash(context), generic));
}

}  // namespace detail

void ZSimpleParameter::StoreModulation(const ZStoreContext& context, const ZString& key) {
  if (modulation_ == nullptr || context.item == nullptr) return;
  ZString name("MOD");
  name.Append(key);
  ZStoreSection section(context, name);
  modulation_->Store(*section);
  section.RemoveIfBare();
}
