#include "plugin/containers/ZModuleSettingKeys.h"

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

namespace detail {

void StoreText(const ZStoreContext& context, const char* key, ZString& value, bool always,
               bool keep) {
  const ZXMLKey name(key);
  if (context.IsStoring()) {
    if (always || !value.IsEmpty()) context.item->SetAttribute(name, ZVariant(value));
  } else if (context.item->HasAttribute(name)) {
    value = context.item->GetAttribute().ToString();
  } else if (!keep) {
    value = ZString();
  }
}

void StoreMask(const ZStoreContext& context, const char* key, uint64_t& value, uint64_t missing) {
  const ZXMLKey name(key);
  if (context.IsStoring()) {
    if (value != missing) context.item->SetAttribute(name, ZVariant(static_cast<int64_t>(value)));
  } else {
    value = context.item->HasAttribute(name)
                ? static_cast<uint64_t>(context.item->GetAttribute().GetInt64())
                : missing;
  }
}

}  // namespace detail
