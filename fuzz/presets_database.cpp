// A ".presets" file of outside origin (ZBX or XML text, plain or zlib-wrapped, compressed
// presets included): the preset manager must read it as a database or keep it untouched, and
// every preset in it must expand within the limit or fail with ZException. The navigation, the
// folder tree, merging and the compaction of a save run on whatever was read. Every expanded
// preset is also read as a colour scheme of a style and as a colour of the colour editor, as
// the style settings and the colour presets read theirs.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/ZException.h"
#include "fuzz/FuzzFolder.h"
#include "io/ZPresetTarget.h"
#include "plugin/presets/ZPresetFolderNode.h"
#include "plugin/presets/ZPresetManager.h"
#include "values/ZCaption.h"
#include "widgets/editors/ZColorEditor.h"
#include "widgets/styles/ZStyleSettingsPresets.h"

namespace {

const std::string& Folder() { return fuzz::ProcessFolder("lowdrift_presets_fuzz_"); }

// Takes every preset it is given.
class AcceptingTarget : public ZPresetTarget {
 public:
  bool LoadPreset(ZXMLItem& node, ZControl*) override { return node.SubItemCount() >= 0; }
};

// The node readers of the colour-scheme and colour presets: defaults for what they miss.
void ReadAsStyleNodes(ZXMLItem& node) {
  const ZStyleSettingsPresets::Scheme scheme = ZStyleSettingsPresets::ReadScheme(node);
  static_cast<void>(ZColorEditor::ReadPresetColor(node) ^ scheme.colors[0]);
  ZStyleSettingsPresets presets;
  ZCaptionRef caption;
  presets.GetPresetCaption(node, caption);
  if (caption.Get().Image == nullptr) std::abort();
}

template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const ZException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/fuzz.presets";
  const std::string original(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(path, std::ios::binary);
    out << original;
  }
  AcceptingTarget target;
  ZPresetManager manager;
  manager.SetFolder(&target, ZString("fuzz"), nullptr, ZString::FromUtf8(path));
  manager.LoadPresets();
  if (manager.GetLoadError().Length() > 0) {
    // A file that could not be read is never written over.
    Guarded([&] { manager.SavePresets(); });
    std::ifstream in(path, std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (now != original) std::abort();
  } else {
    ZXMLItem& database = manager.GetDatabase();
    ZPresetManager::PresetList list;
    ZPresetManager::CollectPresets(database, list, true);
    for (ZXMLItem* preset : list) {
      Guarded([&] {
        ZXMLItem expanded;
        ZPresetManager::ExpandPreset(*preset, expanded);
        ReadAsStyleNodes(expanded);
      });
      ZPresetManager::FindPresetIndex(database, list, ZPresetManager::GetPresetID(*preset, list));
    }
    Guarded([&] { manager.LoadAdjacentPreset(nullptr, 1); });
    Guarded([&] { manager.LoadRandomPreset(nullptr); });
    Guarded([&] {
      ZPresetFolderNode root;
      root.Build(database);
    });
    Guarded([&] {
      ZXMLItem destination(ZString("merged"));
      ZPresetManager::MergeFolder(destination, database, 0, ZPresetManager::MergeMode::kReplace);
      ZPresetManager::MergeFolder(destination, database, -1, ZPresetManager::MergeMode::kAdd);
    });
    Guarded([&] { manager.SavePresets(); });
  }
  std::remove(path.c_str());
  return 0;
}
