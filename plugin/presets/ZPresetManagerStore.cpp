// The preset manager's operations that store the target's current settings into the database:
// replacing a preset, the preset bar's Save and Create.

#include <array>

#include "core/ZException.h"
#include "core/ZSharedRandom.h"
#include "io/ZPresetTarget.h"
#include "plugin/presets/ZPresetKeys.h"
#include "plugin/presets/ZPresetManager.h"

using namespace detail;

namespace {

// The database root carries the preset-document mark while a target stores into a preset.
class StoreMark {
 public:
  explicit StoreMark(ZXMLItem& root) : root_(root), flags_(root.GetFlags()) {
    root_.SetFlags(static_cast<uint8_t>(flags_ | ZXMLItem::kFlagPreset));
  }
  ~StoreMark() { root_.SetFlags(flags_); }
  StoreMark(const StoreMark&) = delete;
  StoreMark& operator=(const StoreMark&) = delete;

 private:
  ZXMLItem& root_;
  uint8_t flags_;
};

[[noreturn]] void ThrowStoreError(const char* message) {
  throw ZException(ZString("ZPresetManager"), ZString::FromUtf8(message), 0);
}

const std::array<const char*, 16> kFirstWords{"Warm",  "Deep",   "Bright", "Soft",  "Wide",  "Dark",
                                              "Clean", "Smooth", "Heavy",  "Light", "Round", "Thin",
                                              "Vivid", "Gentle", "Hollow", "Rich"};
const std::array<const char*, 16> kSecondWords{"Drift", "Glow",  "Pulse",  "Tide",  "Bloom", "Edge",
                                               "Haze",  "Surge", "Wave",   "Shade", "Spark", "Bend",
                                               "Grain", "Echo",  "Motion", "Air"};

}  // namespace

bool ZPresetManager::StoreTargetInto(ZXMLItem& preset, int32_t index, ZControl* parent, bool silent,
                                     const ZString& proposedName) {
  if (target_ == nullptr) return false;
  StoreMark mark(database_);
  return target_->StorePreset(preset, index, parent, silent, proposedName);
}

void ZPresetManager::ReplacePreset(ZXMLItem& preset, int32_t index, ZControl* parent, bool keepName) {
  if (target_ == nullptr) return;
  const bool favourite = preset.Attributes().Find(kFavourite) != nullptr;
  const ZString name = keepName ? preset.GetAttributeText(kPresetName, ZString()) : ZString();
  const ZString info = keepName ? preset.GetAttributeText(kPresetInfo, ZString()) : ZString();
  preset.Clear();
  StoreTargetInto(preset, index, parent, true, ZString());
  if (keepName) {
    preset.SetAttribute(kPresetName, ZVariant(name));
    preset.SetAttribute(kPresetInfo, ZVariant(info));
  }
  if (favourite) preset.SetAttribute(kFavourite, ZVariant(int8_t{1}));
}

void ZPresetManager::SavePreset(ZControl* parent) {
  if (!IsConfigured() || target_ == nullptr) return;
  LoadPresets();
  PresetList list;
  CollectPresets(database_, list, false);
  const int32_t index = identity_->ID.Length() > 0 ? FindPresetIndex(database_, list, identity_->ID) : -1;
  if (index < 0) ThrowStoreError("No preset is selected.");
  ReplacePreset(*list[static_cast<size_t>(index)], static_cast<int32_t>(list.size()), parent, true);
  SavePresets();
}

void ZPresetManager::CreatePreset(ZControl* parent, const ZString& name) {
  if (!IsConfigured() || target_ == nullptr) return;
  if (name.Length() == 0) ThrowStoreError("Cannot create a preset without any name.");
  LoadPresets();
  PresetList list;
  CollectPresets(database_, list, true);
  ZXMLItem& preset = *database_.AddSubItem(kPresetElement);
  try {
    StoreTargetInto(preset, static_cast<int32_t>(list.size()), parent, true, ZString());
    preset.SetAttribute(kPresetName, ZVariant(name));
    SavePresets();
  } catch (...) {
    database_.RemoveSubItem(&preset, false);
    throw;
  }
  list.push_back(&preset);
  identity_->Set(GetPresetID(preset, list), name);
}

ZString ZPresetManager::MakeRandomName() {
  const auto first = static_cast<uint32_t>(ZSharedRandom::Draw() >> 16) % kFirstWords.size();
  const auto second = static_cast<uint32_t>(ZSharedRandom::Draw() >> 16) % kSecondWords.size();
  ZString name = ZString::FromUtf8(kFirstWords[first]);
  name.Append(ZString(" "));
  name.Append(ZString::FromUtf8(kSecondWords[second]));
  return name;
}
