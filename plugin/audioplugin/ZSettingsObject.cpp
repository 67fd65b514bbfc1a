#include "plugin/audioplugin/ZSettingsObject.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/ZException.h"

ZSettingsObject::ZSettingsObject() { AddPresetCategory(ZString()); }

void ZSettingsObject::AddPresetCategory(const ZString& name) {
  CategoryNames.push_back(name);
  PresetFoldersA.emplace_back();
  PresetFoldersB.emplace_back();
  PresetNamesA.emplace_back("INIT");
  PresetNamesB.emplace_back("INIT");
}

void ZSettingsObject::SyncABSwitches() {
  ASelected = ABIndex == 0 ? 1 : 0;
  BSelected = ABIndex == 1 ? 1 : 0;
}

void ZSettingsObject::SetMaxOversampling(int32_t max) {
  MaxOversampling = max;
  OversamplingChoice.SetRange(0, max);
  OversamplingChoice.UpdateIncrements();
}

int32_t ZSettingsObject::FindById(const ZString& id) const {
  if (id.IsEmpty()) return 0;
  for (size_t k = 0; k < CategoryNames.size(); ++k)
    if (CategoryNames[k].CompareNoCase(0, id, 0, INT32_MAX) == 0) return static_cast<int32_t>(k);
  throw ZException(ZString(), ZString("Unknown preset ID."), 0);
}

namespace {

ZString& SlotEntry(std::vector<ZString>& list, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size())
    throw ZException(ZString(), ZString("Internal preset system failure."), 0);
  return list[static_cast<size_t>(index)];
}

}  // namespace

ZString& ZSettingsObject::CurrentPresetFolder(int32_t index) {
  return SlotEntry(PresetFolders(ABIndex), index);
}

ZString& ZSettingsObject::CurrentPresetName(int32_t index) {
  return SlotEntry(PresetNames(ABIndex), index);
}

int32_t ZSettingsObject::ReadInt(const char* name, int32_t absent) const {
  const ZXMLAttributeNode* node = Document.Attributes().Find(ZXMLKey(name));
  return node != nullptr ? node->value.GetInt() : absent;
}

ZString ZSettingsObject::ReadText(const char* name, const ZString& absent) const {
  return Document.GetAttributeText(ZXMLKey(name), absent);
}

ZString ZSettingsObject::GetOversamplingText() const {
  return ZString::FromInteger(int64_t{1} << Oversampling, 10, 0, u'0');
}

void ZSettingsObject::SetOversamplingText(const ZString& text) {
  const double number = std::min(text.ToNumber(), 1e9);
  const int32_t exponent = number >= 2.0 ? static_cast<int32_t>(std::floor(std::log2(number))) : 0;
  Oversampling = std::clamp(exponent, 0, MaxOversampling);
}
