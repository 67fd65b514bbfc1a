// Loads a block of outside bytes as the product's main ".preset" file: every block must end in
// a ZException or in a load that leaves each multiparameter finite and in its range, and every
// preset scope naming a file inside its own preset folder. The product is made once; its
// documents folder is a temporary one.
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/ZException.h"
#include "editor/presets/ZPluginPresets.h"
#include "fuzz/ProductFuzz.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "product/CustomPlugin.h"

namespace {

struct PresetRig {
  PresetRig() : product(MakeFuzzProduct()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "plugin_preset_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    home = pattern;
    product->Initialize();
    presets().DocumentsFolder = ZString::FromUtf8(home);
    mainFolder = presets().GetDataPath(ZString(), false).ToUtf8();
  }
  ~PresetRig() {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
  CustomPlugin& plugin() { return dynamic_cast<CustomPlugin&>(*product); }
  ZPluginPresets& presets() { return plugin().GetPresets(); }

  std::unique_ptr<ZAudioPlugin> product;
  std::string home;
  std::string mainFolder;
};

bool Inside(const ZString& path, const std::string& folder) {
  const std::string text = path.ToUtf8();
  return text.compare(0, folder.size() + 1, folder + "/") == 0 &&
         text.find("/../") == std::string::npos && text.find("/./") == std::string::npos;
}

void CheckScopes(PresetRig& rig) {
  ZSettingsObject& settings = rig.plugin().GetSettings();
  for (size_t k = 0; k < settings.CategoryNames.size(); ++k) {
    const ZString& id = k == 0 ? ZString() : settings.CategoryNames[k];
    const ZString folder = rig.presets().GetCurrentSubFolder(id);
    const ZString name = rig.presets().GetCurrentPresetName(id);
    if (!ZPluginPresets::IsPresetSubFolder(folder)) std::abort();
    if (name.IsEmpty()) continue;
    if (!Inside(rig.presets().GetPresetFilePath(folder, name, id), rig.mainFolder)) std::abort();
  }
}

void CheckValues(PresetRig& rig) {
  for (const auto& part : rig.plugin().MultiParameterList) {
    auto* mp = dynamic_cast<ZMultiParameter*>(part.get());
    if (mp == nullptr) continue;
    const double v = mp->Value.Current();
    const auto& range = mp->Value.GetValue();
    if (!std::isfinite(v) || v < range.GetMin() || v > range.GetMax()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PresetRig rig;
  ZPluginPresets& presets = rig.presets();
  presets.SetCurrentPreset(ZString(), ZString(), ZString("INIT"));
  std::ofstream(rig.mainFolder + "/INIT.preset", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    presets.LoadPresetFile(ZString());
  } catch (const ZException&) {
  }
  CheckValues(rig);
  CheckScopes(rig);
  return 0;
}
