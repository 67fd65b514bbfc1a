#include "product/ZSettingsObject.h"

#include <algorithm>
#include <cmath>

ZSettingsObject::ZSettingsObject() { AddPresetCategory(ZString()); }

void ZSettingsObject::AddPresetCategory(const ZString& name) {
  CategoryNames.push_back(name);
  PresetFoldersA.emplace_back();
  PresetFoldersB.emplace_back();
  PresetNamesA.emplace_back("INIT");
  PresetNamesB.emplace_back("INIT");
}

void ZSettingsObject::SyncABSwitches() {
  ASelected = ABIndex == 0;
  BSelected = ABIndex == 1;
}

int32_t ZSettingsObject::ReadInt(const char* name, int32_t absent) {
  const ZXMLKey key(name);
  return Document.HasAttribute(key) ? Document.GetAttribute().GetInt() : absent;
}

ZString ZSettingsObject::GetOversamplingText() const {
  return ZString::FromInteger(int64_t{1} << Oversampling, 10, 0, u'0');
}

void ZSettingsObject::SetOversamplingText(const ZString& text) {
  const double number = std::min(text.ToNumber(), 1e9);
  const int32_t exponent = number >= 2.0 ? static_cast<int32_t>(std::floor(std::log2(number))) : 0;
  Oversampling = std::clamp(exponent, 0, MaxOversampling);
}
