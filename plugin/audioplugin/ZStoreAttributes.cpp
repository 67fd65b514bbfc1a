#include "plugin/audioplugin/ZStoreAttributes.h"

#include <algorithm>

#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZSharedSettings.h"
#include "values/ZValue.h"

namespace detail {

namespace {

// The audio thread reads some of these switches before it tries the processing lock: a load
// writes only the ones that change.
template <class T>
void AssignIfChanged(T& field, T value) {
  if (field != value) field = value;
}

}  // namespace

bool IsPresetDocument(const ZXMLItem& item) noexcept {
  return (item.Root().GetFlags() & ZXMLItem::kFlagPreset) != 0;
}

void StoreFlag(const ZStoreContext& context, const ZXMLKey& key, bool& value, bool missing) {
  if (context.IsStoring()) {
    if (value != missing) context.item->SetAttribute(key, ZVariant(static_cast<int8_t>(value ? 1 : 0)));
  } else {
    const bool loaded =
        context.item->HasAttribute(key) ? context.item->GetAttribute().GetBool() : missing;
    AssignIfChanged(value, loaded);
  }
}

void StoreFlag(const ZStoreContext& context, const ZXMLKey& key, uint8_t& value, bool missing) {
  bool on = value != 0;
  StoreFlag(context, key, on, missing);
  AssignIfChanged(value, static_cast<uint8_t>(on ? 1 : 0));
}

void StoreNumber(const ZStoreContext& context, const ZXMLKey& key, int32_t& value,
                 int32_t missing) {
  if (context.IsStoring()) {
    if (value != missing) context.item->SetAttribute(key, ZVariant(value));
  } else {
    AssignIfChanged(value, context.item->HasAttribute(key) ? context.item->GetAttribute().GetInt()
                                                           : missing);
  }
}

void StoreBlockSize(const ZStoreContext& context, const ZXMLKey& key,
                    std::atomic<int32_t>& value, int32_t missing) {
  int32_t size = value.load(std::memory_order_relaxed);
  StoreNumber(context, key, size, missing);
  if (!context.IsStoring())
    value.store(std::clamp(size, 1, ZSharedSettings::kMaxLFOBlockSizeLimit),
                std::memory_order_relaxed);
}

ZString NumberedName(const char* word, int32_t number) {
  ZString name = ZString::FromCString(word);
  name.Append(ZString::FromInteger(number, 10, 0, u'0'));
  return name;
}

}  // namespace detail
