#include "gui/ZGuiSettings.h"

#include <cstdint>

#include "core/ZException.h"
#include "core/ZPath.h"
#include "io/ZDocumentSettings.h"
#include "io/ZXMLItem.h"
#include "io/audio/ZSampleSettings.h"

namespace {

// One settings key: how it is read and written and what its default is.
class ZSettingsSerializer {
 public:
  ZSettingsSerializer(ZXMLItem& root, bool store) : root_(root), store_(store) {}

  template <class T>
  void Int(const char* name, T& value, int32_t defaultValue) {
    const ZXMLKey key(name);
    if (store_) {
      if (int32_t(value) == defaultValue) {
        root_.RemoveAttribute(key);
      } else {
        root_.SetAttribute(key, ZVariant(int32_t(value)));
      }
    } else {
      value = root_.HasAttribute(key) ? root_.GetAttribute().GetInt() : defaultValue;
    }
  }

  template <class T>
  void Bool(const char* name, T& value, bool defaultValue) {
    const ZXMLKey key(name);
    if (store_) {
      if (bool(value) == defaultValue) {
        root_.RemoveAttribute(key);
      } else {
        root_.SetAttribute(key, ZVariant(int8_t(bool(value) ? 1 : 0)));
      }
    } else {
      value = root_.HasAttribute(key) ? root_.GetAttribute().GetBool() : defaultValue;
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
  ZXMLItem& root_;
  bool store_;
};

}  // namespace

ZGuiSettings::ZGuiSettings() : sampleRoot(ZSampleSettings::DefaultSampleRoot()) {}

void ZGuiSettings::Serialize(ZXMLItem& root, bool store) {
  const ZString defaultRoot = ZSampleSettings::DefaultSampleRoot();
  ZSettingsSerializer s(root, store);
  s.Int("Enable", enable, 1);
  s.Bool("HDPI", hdpi, true);
  s.Int("FPS", fps, 40);
  s.Bool("EnablePluginKeyboardInput", enablePluginKeyboardInput, true);
  s.Bool("ForwardPluginKeyboardInput", forwardPluginKeyboardInput, true);
  s.Bool("PluginSleepOnSilence", pluginSleepOnSilence, true);
  s.Bool("CheckForUpdates", checkForUpdates, true);
  s.Bool("SaturationAntialiasing", saturationAntialiasing, true);
  s.Int("SamplePreloadingLength", samplePreloadingLength, 1);
  s.Int("SampleMaxMemory", sampleMaxMemory, 4000);
  s.Bool("SampleMinimizeSize", sampleMinimizeSize, true);
  s.Bool("DisableZBX", disableZBX, false);
  s.Int("ParallelLoadingThreads", parallelLoadingThreads, 4);
  s.Text("SampleRoot", sampleRoot, defaultRoot);
  s.Bool("TabletMode", tabletMode, false);
  sampleRoot = MakeAbsolutePath(sampleRoot);
  if (!store && !DirectoryExists(sampleRoot)) sampleRoot = defaultRoot;
}

bool ZGuiSettings::Load(const ZString& path) {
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
}
