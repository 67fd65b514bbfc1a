#include "dsp/analysis/ZAnalyzerStoreFields.h"

#include <cmath>

#include "core/ZColorText.h"
#include "dsp/dynamics/ZSettingFields.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

namespace analyzer_fields {
namespace {

void Write(const ZStoreContext& context, const ZXMLKey& key, bool differs, const ZVariant& value) {
  if (differs)
    context.item->SetAttribute(key, value);
  else
    context.item->RemoveAttribute(key);
}

}  // namespace

void StoreTruth(const ZStoreContext& context, const ZXMLKey& key, bool& value, bool missing) {
  if (context.IsStoring())
    Write(context, key, value != missing, ZVariant(static_cast<int8_t>(value ? 1 : 0)));
  else
    value = context.item->HasAttribute(key) ? context.item->GetAttribute().GetBool() : missing;
}

void StoreInt(const ZStoreContext& context, const ZXMLKey& key, int32_t& value, int32_t missing) {
  if (context.IsStoring())
    Write(context, key, value != missing, ZVariant(value));
  else
    value = context.item->HasAttribute(key) ? context.item->GetAttribute().GetInt() : missing;
}

void StoreFloat(const ZStoreContext& context, const ZXMLKey& key, float& value, float missing) {
  if (context.IsStoring()) {
    const double difference = static_cast<double>(value) - static_cast<double>(missing);
    Write(context, key, std::fabs(difference) >= 1e-10, ZVariant(value));
  } else {
    value = context.item->HasAttribute(key) ? context.item->GetAttribute().GetFloat() : missing;
  }
}

void StoreDouble(const ZStoreContext& context, const ZXMLKey& key, double& value, double missing) {
  if (context.IsStoring())
    Write(context, key, std::fabs(value - missing) >= 1e-10, ZVariant(value));
  else
    value = context.item->HasAttribute(key) ? context.item->GetAttribute().GetDouble() : missing;
}

void StoreColor(const ZStoreContext& context, const ZXMLKey& key, uint32_t& value,
                uint32_t missing, bool always) {
  if (context.IsStoring())
    Write(context, key, always || value != missing, ZVariant(ColorToHexText(value)));
  else
    value = context.item->HasAttribute(key)
                ? ColorFromHexText(context.item->GetAttribute().ToString())
                : missing;
}

void StoreName(const ZStoreContext& context, const ZXMLKey& key, int32_t& value, int32_t missing,
               std::span<const char* const> names, int32_t (*lookup)(const ZString& text),
               bool always) {
  if (context.IsStoring()) {
    const bool known = value >= 0 && value < static_cast<int32_t>(names.size());
    const int32_t index = known ? value : missing;
    Write(context, key, always || index != missing,
          ZVariant(ZString::FromCString(names[static_cast<size_t>(index)])));
    return;
  }
  detail::StoreChoice(context, key, value, missing, names, lookup);
}

}  // namespace analyzer_fields
