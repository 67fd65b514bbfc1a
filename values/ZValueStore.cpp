#include "values/ZValueStore.h"

#include <cmath>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"

namespace detail {

void SetAttribute(const ZStoreContext& context, const ZString& key, const ZVariant& value) {
  context.item->SetAttribute(ZXMLKey(key), value);
}

const ZVariant* FindAttribute(const ZStoreContext& context, const ZString& key) {
  return FindAttribute(context, ZXMLKey(key));
}

const ZVariant* FindAttribute(const ZStoreContext& context, const ZXMLKey& key) {
  if (!context.item->HasAttribute(key)) return nullptr;
  return &context.item->GetAttribute();
}

void StoreFlag(const ZStoreContext& context, const ZString& key, bool& value, bool fallback) {
  if (context.IsStoring()) {
    if (value != fallback) SetAttribute(context, key, ZVariant(static_cast<int8_t>(value ? 1 : 0)));
  } else {
    const ZVariant* stored = FindAttribute(context, key);
    value = stored != nullptr ? stored->GetBool() : fallback;
  }
}

void StoreReal(const ZStoreContext& context, const ZString& key, double& value, double fallback) {
  if (context.IsStoring()) {
    if (std::fabs(value - fallback) >= 1e-10) SetAttribute(context, key, ZVariant(value));
  } else {
    const ZVariant* stored = FindAttribute(context, key);
    value = stored != nullptr ? stored->GetDouble() : fallback;
  }
}

void StoreInteger(const ZStoreContext& context, const ZString& key, int32_t& value,
                  int32_t fallback) {
  if (context.IsStoring()) {
    if (value != fallback) SetAttribute(context, key, ZVariant(value));
  } else {
    const ZVariant* stored = FindAttribute(context, key);
    value = stored != nullptr ? stored->GetInt() : fallback;
  }
}

}  // namespace detail

namespace {

const ZVariant* FindOn(ZXMLItem& item, const char* name) {
  if (!item.HasAttribute(ZXMLKey(name))) return nullptr;
  return &item.GetAttribute();
}

}  // namespace

void ZValue::Serialize(const ZStoreContext& context) {
  if (context.item == nullptr) return;
  const ZXMLKey key(GetKey());
  if (context.IsStoring()) {
    if (!IsDefault()) context.item->SetAttribute(key, ZVariant(GetText()));
  } else if (context.item->HasAttribute(key)) {
    SetText(context.item->GetAttribute().ToString());
  } else {
    ResetToDefault();
  }
}

void ZValue::LoadId(ZXMLItem& item) {
  if (const ZVariant* id = FindOn(item, "id")) SetKey(id->ToString());
}
