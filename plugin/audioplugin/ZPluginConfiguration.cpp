#include "plugin/audioplugin/ZPluginConfiguration.h"

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZModule.h"
#include "core/ZPath.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"

namespace {

uint8_t ReadOption(ZXMLItem& root, const char* key, uint8_t fallback) {
  if (!root.HasAttribute(ZXMLKey(key))) return fallback;
  return static_cast<uint8_t>(root.GetAttribute().GetInt() & 0xFF);
}

}  // namespace

void ZPluginOptions::ReadFrom(ZXMLItem& root) {
  ACM = ReadOption(root, "ACM", 0);
  Surround = ReadOption(root, "Surround", 0);
  Ambisonics = ReadOption(root, "Ambisonics", 0);
  ConfirmationEnabled = ReadOption(root, "ConfirmationEnabled", 1);
  DefaultColorsByType = ReadOption(root, "DefaultColorsByType", 1);
  AllowStyleChangeToFit = ReadOption(root, "AllowStyleChangeToFit", 1);
}

ZPluginOptions& ZPluginOptions::Global() noexcept {
  static ZPluginOptions options;
  return options;
}

void ZPluginConfiguration::Load(ZXMLItem& item, const ZString& path) {
  // No file yet (a first run) is an empty configuration, found without an error thrown.
  if (FileIsRegular(path)) {
    try {
      ZFileStream file(path, ZFileStream::kRead);
      item.LoadFromStream(file);
      return;
    } catch (const ZException&) {
    }
  }
  item.SetName(ZString("Configuration"));
}

void ZPluginConfiguration::LoadPluginConfiguration(ZXMLItem& item) {
  Load(item, ZModule::GetDataPath_File_UserEx(PluginFileName(), true));
}

void ZPluginConfiguration::LoadGlobalOptions() {
  ZXMLItem root;
  LoadPluginConfiguration(root);
  ZPluginOptions::Global().ReadFrom(root);
}

void ZPluginConfiguration::Save(ZXMLItem& item, const ZString& path) {
  item.SetName(ZString("Configuration"));
  item.RemoveSubItems(ZString("BandPluginDefaultSettings"));
  item.SaveTextToFile(path, false);
}
