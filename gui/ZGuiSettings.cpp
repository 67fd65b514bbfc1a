#include "gui/ZGuiSettings.h"

#include <cstdint>

#include "core/ZException.h"
#include "core/ZPath.h"
#include "io/ZDocumentSettings.h"
#include "io/ZXMLItem.h"
#include "io/audio/ZSampleSettings.h"

namespace {

// Reads or writes the keys, each with its default.
class ZSettingsSerializer {
 public:
  ZSettingsSerializer(ZXMLItem& root, bool store) : root_(root), store_(store) {}

  // int32 keys as 32-bit integers, truth values as 8-bit 0 or 1.
  template <class T, class Stored>
  void Value(const char* name, T& value, Stored defaultValue) {
    const ZXMLKey key(name);
    if (store_) {
      if (Stored(value) == defaultValue) {
        root_.RemoveAttribute(key);
      } else {
        root_.SetAttribute(key, Variant(Stored(value)));
      }
    } else {
      value = root_.HasAttribute(key) ? Read(root_.GetAttribute(), defaultValue) : defaultValue;
    }
  }

  void Text(const char* name, ZString& value, const ZString& defaultValue) {
    const ZXMLKey key(name);
    if (store_) {
      if (value.CompareNoCase(0, defaultValue, 0, INT32_MAX) == 0) {
        root_.RemoveAttribute(key);
      } else {
        root_.SetAttribute(key, ZVariant(value));
      }
    } else {
      value = root_.HasAttribute(key) ? root_.GetAttribute().ToString() : defaultValue;
    }
  }

 private:
  static ZVariant Variant(int32_t value) { return ZVariant(value); }
  static ZVariant Variant(bool value) { return ZVariant(int8_t(value ? 1 : 0)); }
  static int32_t Read(const ZVariant& value, int32_t) { return value.GetInt(); }
  static bool Read(const ZVariant& value, bool) { return value.GetBool(); }

  ZXMLItem& root_;
  bool store_;
};

std::atomic<ZGuiSettings::EngineSwitches> engineSwitches{nullptr};

}  // namespace

ZGuiSettings::ZGuiSettings() : sampleRoot(ZSampleSettings::DefaultSampleRoot()) {}

void ZGuiSettings::Serialize(ZXMLItem& root, bool store) {
  const ZString defaultRoot = ZSampleSettings::DefaultSampleRoot();
  ZSettingsSerializer s(root, store);
  s.Value("Enable", enable, int32_t{1});
  s.Value("HDPI", hdpi, true);
  s.Value("FPS", fps, int32_t{40});
  s.Value("EnablePluginKeyboardInput", enablePluginKeyboardInput, true);
  s.Value("ForwardPluginKeyboardInput", forwardPluginKeyboardInput, true);
  s.Value("PluginSleepOnSilence", pluginSleepOnSilence, true);
  s.Value("CheckForUpdates", checkForUpdates, true);
  s.Value("SaturationAntialiasing", saturationAntialiasing, true);
  s.Value("SamplePreloadingLength", samplePreloadingLength, int32_t{1});
  s.Value("SampleMaxMemory", sampleMaxMemory, int32_t{4000});
  s.Value("SampleMinimizeSize", sampleMinimizeSize, true);
  s.Value("DisableZBX", disableZBX, false);
  s.Value("ParallelLoadingThreads", parallelLoadingThreads, int32_t{4});
  s.Text("SampleRoot", sampleRoot, defaultRoot);
  s.Value("TabletMode", tabletMode, false);
  sampleRoot = MakeAbsolutePath(sampleRoot);
  if (!store && !DirectoryExists(sampleRoot)) sampleRoot = defaultRoot;
}

bool ZGuiSettings::Load(const ZString& path) {
  // No file yet (a first run) is found without an error thrown.
  if (!FileIsRegular(path)) return false;
  ZXMLItem document;
  try {
    document.LoadFromFile(path);
  } catch (const ZException&) {
    return false;
  }
  Serialize(document, false);
  Apply();
  return true;
}

void ZGuiSettings::Save(const ZString& path) {
  ZXMLItem document{ZString(kRootName)};
  try {
    document.LoadFromFile(path);
  } catch (const ZException&) {
    // No old file: nothing to keep.
  }
  document.SetName(ZString(kRootName));
  Serialize(document, true);
  document.SaveTextToFile(path, false);
}

void ZGuiSettings::Apply() const {
  ZDocumentSettings::SetZBXDisabled(disableZBX.load());
  ZSampleSettings::SampleRoot() = sampleRoot;
  if (EngineSwitches switches = engineSwitches.load(std::memory_order_acquire)) {
    switches(pluginSleepOnSilence.load(), saturationAntialiasing.load());
  }
}

void ZGuiSettings::SetEngineSwitches(EngineSwitches switches) noexcept {
  engineSwitches.store(switches, std::memory_order_release);
}
