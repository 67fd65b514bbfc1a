#include "core/ZException.h"
#include "core/ZStringMap.h"
#include "plugin/presets/ZPresetKeys.h"
#include "plugin/presets/ZPresetManager.h"

using namespace detail;

namespace {

ZString RequiredFolderName(const ZXMLItem& folder) {
  return folder.GetRequiredAttribute(kFolderName).ToString();
}

}  // namespace

ZString ZPresetManager::GetPresetContentKey(const ZXMLItem& preset) {
  if (preset.SubItemCount() != 0)
    throw ZException(ZString("ZPresetManager::GetPresetContentKey"),
                     ZString("Cannot merge presets without names."), 0);
  const ZXMLAttributeNode* compressed = preset.Attributes().Find(kCompressed);
  if (!preset.GetValue().IsEmpty() && compressed != nullptr && compressed->value.GetInt() != 0)
    return preset.GetValue().ToString();
  ZString key;
  for (const ZXMLAttributeNode* node = preset.Attributes().First(); node != nullptr; node = node->next) {
    if (node->key == kExchangeIndex) continue;
    key.Append(ZString(node->key.GetName().Ref()));
    key.Append(u'=');
    key.Append(node->value.ToString());
    key.Append(u';');
  }
  return key;
}

ZString ZPresetManager::GetPresetMergeKey(const ZXMLItem& preset) {
  const ZXMLAttributeNode* name = preset.Attributes().Find(kPresetName);
  return name != nullptr ? name->value.ToString() : GetPresetContentKey(preset);
}

int32_t ZPresetManager::SetExchangeIndex(ZXMLItem& folder, const ZString& indexText) {
  int32_t count = 0;
  for (ZXMLItem* item = folder.FirstSubItem(); item != nullptr; item = item->NextSibling()) {
    if (IsPreset(*item)) {
      item->SetAttribute(kExchangeIndex, ZVariant(indexText));
      ++count;
    }
  }
  for (ZXMLItem* item = folder.FirstSubItem(); item != nullptr; item = item->NextSibling())
    if (IsFolder(*item)) count += SetExchangeIndex(*item, indexText);
  return count;
}

int32_t ZPresetManager::MergeFolder(ZXMLItem& destination, const ZXMLItem& source,
                                    int32_t exchangeIndex, MergeMode mode) {
  // Both maps hold the destination's own children only: what this merge adds is never matched.
  ZStringMap<ZXMLItem*> presets;
  for (ZXMLItem* item = destination.FirstSubItem(); item != nullptr; item = item->NextSibling())
    if (IsPreset(*item)) presets.Insert(GetPresetMergeKey(*item), item);
  int32_t count = 0;
  for (const ZXMLItem* incoming = source.FirstSubItem(); incoming != nullptr;
       incoming = incoming->NextSibling()) {
    if (!IsPreset(*incoming)) continue;
    ZXMLItem* existing = presets.Find(GetPresetMergeKey(*incoming));
    ZXMLItem* merged;
    if (mode == MergeMode::kReplace && existing != nullptr) {
      if (incoming->Attributes().Find(kCompressed) != nullptr) {
        // The settings change; the name, information and marks of the existing preset stay.
        existing->DestroySubItems();
        existing->SetAttribute(kCompressed, ZVariant(int8_t{1}));
        existing->Value() = incoming->GetValue();
      } else {
        existing->Assign(*incoming);
      }
      merged = existing;
    } else {
      merged = destination.AddSubItem(incoming->GetName());
      merged->Assign(*incoming);
    }
    if (exchangeIndex >= 0) merged->SetAttribute(kExchangeIndex, ZVariant(exchangeIndex));
    ++count;
  }
  ZStringMap<ZXMLItem*> folders;
  for (ZXMLItem* item = destination.FirstSubItem(); item != nullptr; item = item->NextSibling())
    if (IsFolder(*item)) folders.Insert(RequiredFolderName(*item), item);
  for (const ZXMLItem* incoming = source.FirstSubItem(); incoming != nullptr;
       incoming = incoming->NextSibling()) {
    if (!IsFolder(*incoming)) continue;
    const ZString name = RequiredFolderName(*incoming);
    if (ZXMLItem* existing = folders.Find(name)) {
      count += MergeFolder(*existing, *incoming, exchangeIndex, mode);
      continue;
    }
    ZXMLItem* copy = destination.AddSubItem(incoming->GetName());
    copy->Assign(*incoming);
    count += exchangeIndex < 0
                 ? copy->CountSubItemsRecursive(kPresetElement)
                 : SetExchangeIndex(*copy, ZString::FromInteger(exchangeIndex, 10, 0, u'0'));
  }
  return count;
}
