#include "dsp/dynamics/ZSettingFields.h"

#include <cmath>

#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

namespace detail {

void StoreReal(const ZStoreContext& context, const ZXMLKey& key, double& value, double missing) {
  if (context.IsStoring()) {
    if (std::fabs(value - missing) >= 1e-10) context.item->SetAttribute(key, ZVariant(value));
  } else {
    value = context.item->HasAttribute(key) ? context.item->GetAttribute().GetDouble() : missing;
  }
}

void StoreSettingFlag(const ZStoreContext& context, const ZXMLKey& key, bool& value, bool missing) {
  if (context.IsStoring()) {
    if (value != missing)
      context.item->SetAttribute(key, ZVariant(static_cast<int8_t>(value ? 1 : 0)));
  } else {
    value = context.item->HasAttribute(key) ? context.item->GetAttribute().GetBool() : missing;
  }
}

void StoreChoice(const ZStoreContext& context, const ZXMLKey& key, int32_t& value, int32_t missing,
                 std::span<const char* const> names, int32_t (*lookup)(const ZString& text)) {
  if (context.IsStoring()) {
    if (value != missing && value >= 0 && value < static_cast<int32_t>(names.size())) {
      context.item->SetAttribute(key,
                                 ZVariant(ZString::FromCString(names[static_cast<size_t>(value)])));
    }
    return;
  }
  value = missing;
  if (!context.item->HasAttribute(key)) return;
  const ZString text = context.item->GetAttribute().ToString();
  if (text.IsEmpty()) return;
  const int32_t index = lookup(text);
  if (index >= 0) value = index;
}

}  // namespace detail
