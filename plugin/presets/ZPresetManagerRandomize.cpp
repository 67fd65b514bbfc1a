#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/ZException.h"
#include "core/ZSharedRandom.h"
#include "io/ZPresetTarget.h"
#include "plugin/presets/ZPresetKeys.h"
#include "plugin/presets/ZPresetManager.h"

using namespace detail;

namespace {

uint32_t DrawRandomizerValue() { return static_cast<uint32_t>(ZSharedRandom::Draw() >> 16); }

int32_t RandomizerInt(const ZXMLItem& item, const ZString& name, int32_t fallback) {
  const ZXMLAttributeNode* found = item.Attributes().Find(ZXMLKey(name));
  return found != nullptr ? found->value.GetInt() : fallback;
}

const ZXMLItem* FindRandomizerFolder(const ZXMLItem& database, const ZString& name) {
  for (const ZXMLItem* item = database.FirstSubItem(); item != nullptr; item = item->NextSibling())
    if (IsFolder(*item) && SameName(item->GetAttributeText(kFolderName, ZString()), name)) return item;
  return nullptr;
}

int64_t TotalWeight(const std::vector<const ZXMLItem*>& items, const ZString& key) {
  int64_t total = 0;
  for (const ZXMLItem* item : items) total += RandomizerInt(*item, key, 100);
  return total;
}

// r from one draw over the total weight (the total itself when it is not positive).
int64_t DrawWeighted(int64_t total) {
  const uint32_t drawn = DrawRandomizerValue();
  return total > 0 ? static_cast<int64_t>(drawn % static_cast<uint64_t>(total)) : total;
}

}  // namespace

void ZPresetManager::ApplySharedAttributes(const ZXMLItem& from, ZXMLItem& to) {
  for (int32_t n = 0; n < 100; ++n) {
    ZString name("SharedAttribute");
    name.Append(ZString::FromInteger(n, 10, 0, u'0'));
    const ZXMLKey key(name);
    if (const ZXMLAttributeNode* found = from.Attributes().Find(key)) to.SetAttribute(key, found->value);
  }
}

int32_t ZPresetManager::RandomizeFromPresets() {
  LoadPresets();
  ZString weightKey("Probability");
  weightKey.Append(WeightSuffix);

  const ZXMLItem* folder = FindRandomizerFolder(database_, ZString("Randomizer"));
  bool multi = false;
  if (folder == nullptr || ZSharedRandom::DrawBit()) {
    if (const ZXMLItem* multiFolder = FindRandomizerFolder(database_, ZString("Randomizer Multi"))) {
      folder = multiFolder;
      multi = true;
    }
  }

  bool postProcess = true;
  if (folder != nullptr) {
    std::vector<const ZXMLItem*> subFolders;
    for (const ZXMLItem* item = folder->FirstSubItem(); item != nullptr; item = item->NextSibling())
      if (IsFolder(*item)) subFolders.push_back(item);
    if (!subFolders.empty()) {
      int64_t r = DrawWeighted(TotalWeight(subFolders, weightKey));
      for (const ZXMLItem* sub : subFolders) {
        const int64_t w = RandomizerInt(*sub, weightKey, 100);
        const bool chosen = r < w || r - w == 0;
        r -= w;
        if (chosen) {
          folder = sub;
          postProcess = RandomizerInt(*sub, ZString("AllowPostProcessing"), 1) != 0;
          break;
        }
      }
    }
  }

  const ZXMLItem& pool = folder != nullptr ? *folder : database_;
  PresetList list;
  CollectPresets(pool, list, folder == nullptr);
  const int32_t n = static_cast<int32_t>(list.size());
  bool loaded = true;
  if (n >= 2) {
    size_t first = 0;
    if (list.front()->Attributes().Find(ZXMLKey(weightKey)) != nullptr) {
      const std::vector<const ZXMLItem*> weighted(list.begin(), list.end());
      int64_t r = DrawWeighted(TotalWeight(weighted, weightKey));
      for (first = 0; first + 1 < list.size(); ++first) {
        r -= RandomizerInt(*list[first], weightKey, 100);
        if (r < 1) break;
      }
    } else {
      first = DrawRandomizerValue();
      if (first >= list.size()) first %= list.size();
    }
    ZXMLItem result;
    ExpandPreset(*list[first], result);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(first));

    if (RandomizerInt(pool, ZString("Merge"), 1) != 0) {
      const int32_t c = static_cast<int32_t>(list.size());
      int32_t m = 0;
      if (pool.Attributes().Find(ZXMLKey("Iterations")) != nullptr) {
        m = RandomizerInt(pool, ZString("Iterations"), 0);
      } else if (multi) {
        m = std::max(std::min(c / 2, 8), std::min(c, 3));
      } else {
        m = std::max(std::min(static_cast<int32_t>(std::pow(static_cast<double>(c), 0.4)), 7), 1);
      }
      for (; !list.empty() && m > 0; --m) {
        const size_t k = DrawRandomizerValue() % list.size();
        ZXMLItem mixed;
        ExpandPreset(*list[k], mixed);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
        result.RandomMerge(mixed, true);
        ApplySharedAttributes(mixed, result);
      }
    }
    ApplySharedAttributes(pool, result);
    result.GetOrAddSubItem(ZString("ActivePreset"))->SetAttribute(ZXMLKey("Edit"), ZVariant(int8_t{1}));

    result.SetFlags(static_cast<uint8_t>(result.GetFlags() | ZXMLItem::kFlagPreset | ZXMLItem::kFlagMark1));
    try {
      loaded = target_ == nullptr || target_->LoadPreset(result, editorControl_);
    } catch (const ZException&) {
      loaded = true;
    }
    result.SetFlags(static_cast<uint8_t>(result.GetFlags() & ~ZXMLItem::kFlagMark1));
  }

  identity_->Clear();
  if (postProcess && target_ != nullptr) target_->Randomize();
  ZPresetManagerEvent payload{nullptr, editorControl_, this};
  PresetChanged.ExecuteImmediately(&payload);
  if (loaded) PresetLoaded.ExecuteImmediately(&payload);
  if (!loaded) return 0;
  return multi ? n * n : n;
}
