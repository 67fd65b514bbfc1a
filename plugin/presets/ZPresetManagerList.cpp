#include <algorithm>

#include "core/ZException.h"
#include "core/ZSharedRandom.h"
#include "core/ZStringArray.h"
#include "plugin/presets/ZPresetKeys.h"
#include "plugin/presets/ZPresetManager.h"

using namespace detail;

namespace {

ZString FolderName(const ZXMLItem& folder) { return folder.GetAttributeText(kFolderName, ZString()); }


// The first folder directly under element with the name, or null.
const ZXMLItem* FindFolder(const ZXMLItem& element, const ZString& name) {
  for (const ZXMLItem* item = element.FirstSubItem(); item != nullptr; item = item->NextSibling())
    if (IsFolder(*item) && SameName(FolderName(*item), name)) return item;
  return nullptr;
}

int32_t IndexOf(const ZPresetManager::PresetList& list, const ZXMLItem* preset) {
  const auto found = std::find(list.begin(), list.end(), preset);
  return found == list.end() ? -1 : static_cast<int32_t>(found - list.begin());
}

}  // namespace

void ZPresetManager::CollectPresets(const ZXMLItem& element, PresetList& list, bool top) {
  const ZXMLItem* randomizer = top ? FindFolder(element, ZString("Randomizer")) : nullptr;
  const ZXMLItem* randomizerMulti = top ? FindFolder(element, ZString("Randomizer Multi")) : nullptr;
  std::vector<const ZXMLItem*> folders;
  for (ZXMLItem* item = element.FirstSubItem(); item != nullptr; item = item->NextSibling()) {
    if (IsPreset(*item)) {
      list.push_back(item);
    } else if (IsFolder(*item) && item != randomizer && item != randomizerMulti) {
      folders.push_back(item);
    }
  }
  std::vector<std::pair<ZString, const ZXMLItem*>> named;
  named.reserve(folders.size());
  for (const ZXMLItem* folder : folders) named.emplace_back(FolderName(*folder), folder);
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
    return ZString::CompareNoCase(a.first.Ref(), b.first.Ref()) < 0;
  });
  for (const auto& entry : named) CollectPresets(*entry.second, list, false);
}

ZString ZPresetManager::GetPresetPath(const ZXMLItem& preset) {
  ZString path = preset.GetAttributeText(kPresetName, ZString());
  for (const ZXMLItem* folder = preset.Parent(); folder != nullptr && folder->Parent() != nullptr;
       folder = folder->Parent()) {
    ZString joined = FolderName(*folder);
    joined.Append(u'~');
    joined.Append(path);
    path = std::move(joined);
  }
  return path;
}

ZString ZPresetManager::GetPresetID(const ZXMLItem& preset, const PresetList& list) {
  if (preset.Attributes().Find(kPresetName) != nullptr) return GetPresetPath(preset);
  ZString id("~");
  id.Append(ZString::FromInteger(IndexOf(list, &preset), 10, 0, u'0'));
  return id;
}

int32_t ZPresetManager::FindPresetIndex(const ZXMLItem& database, const PresetList& list,
                                        const ZString& id) {
  if (id.Length() == 0) return -1;
  if (id[0] == u'~') {
    int32_t i = 1;
    const bool negative = i < id.Length() && id[i] == u'-';
    if (negative) ++i;
    int64_t number = 0;
    for (; i < id.Length() && id[i] >= u'0' && id[i] <= u'9'; ++i) {
      number = number * 10 + (id[i] - u'0');
      if (number > INT32_MAX) return -1;
    }
    if (negative) number = -number;
    return number >= 0 && number < static_cast<int64_t>(list.size()) ? static_cast<int32_t>(number) : -1;
  }
  ZStringArray parts;
  id.Split(u'~', parts, ZString());
  if (parts.Count() == 0) return -1;
  const ZXMLItem* folder = &database;
  for (int32_t k = 0; k + 1 < parts.Count(); ++k) {
    folder = FindFolder(*folder, parts[k]);
    if (folder == nullptr) return -1;
  }
  const ZString& name = parts[parts.Count() - 1];
  for (const ZXMLItem* item = folder->FirstSubItem(); item != nullptr; item = item->NextSibling()) {
    if (IsPreset(*item) && item->Attributes().Find(kPresetName) != nullptr &&
        SameName(item->GetAttributeText(kPresetName, ZString()), name))
      return IndexOf(list, item);
  }
  return -1;
}

ZPresetManager::PresetList ZPresetManager::LoadList() {
  PresetList list;
  if (!IsConfigured()) return list;
  LoadPresets();
  CollectPresets(database_, list, true);
  return list;
}

void ZPresetManager::MakeCurrent(const PresetList& list, int32_t index, ZControl* parent) {
  ZXMLItem& preset = *list[static_cast<size_t>(index)];
  LoadPreset(preset, parent);
  identity_->Set(GetPresetID(preset, list), preset.GetAttributeText(kPresetName, ZString()));
}

bool ZPresetManager::LoadAdjacentPreset(ZControl* parent, int32_t step) {
  const PresetList list = LoadList();
  if (list.empty()) return false;
  const int64_t count = static_cast<int64_t>(list.size());
  int64_t i = FindPresetIndex(database_, list, identity_->ID) + step;
  if (i < 0) {
    i += 100 * count;
    if (i <= 0) i = 0;
  }
  MakeCurrent(list, static_cast<int32_t>(i % count), parent);
  return true;
}

bool ZPresetManager::LoadRandomPreset(ZControl* parent) {
  const PresetList list = LoadList();
  if (list.empty()) return false;
  int32_t candidate = 0;
  for (int32_t draw = 0; draw < 10; ++draw) {
    const uint32_t drawn = static_cast<uint32_t>(ZSharedRandom::Draw() >> 16);
    candidate = static_cast<int32_t>(drawn % static_cast<uint32_t>(list.size()));
    const ZString id = GetPresetID(*list[static_cast<size_t>(candidate)], list);
    if (ZString::CompareNoCase(id.Ref(), identity_->ID.Ref()) != 0) break;
  }
  MakeCurrent(list, candidate, parent);
  ZPresetManagerEvent payload{nullptr, editorControl_, this};
  RandomPresetLoaded.ExecuteImmediately(&payload);
  return true;
}

void ZPresetManager::GetTopLevelPreset(int32_t index, ZXMLItem& output) {
  int32_t n = 0;
  for (ZXMLItem* item = database_.FirstSubItem(); item != nullptr; item = item->NextSibling()) {
    if (!IsPreset(*item)) continue;
    if (n++ == index) {
      ExpandPreset(*item, output);
      return;
    }
  }
  throw ZException(ZString("ZPresetManager::GetTopLevelPreset"), ZString("Preset hasn't been found."), 0);
}
