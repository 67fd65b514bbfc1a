#include "editor/ZPluginSettingsFile.h"

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZMemoryStream.h"
#include "io/ZFile.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "values/ZValue.h"

namespace {

void Run(ZAudioPlugin& plugin, ZXMLItem& root, bool storing) {
  ZStoreContext context;
  context.flags = storing ? ZStoreContext::kStoring : 0;
  context.item = &root;
  plugin.StoreLock(context, false, true);
}

}  // namespace

void ZPluginSettingsFile::StoreInto(ZAudioPlugin& plugin, ZXMLItem& root) { Run(plugin, root, true); }

void ZPluginSettingsFile::LoadFrom(ZAudioPlugin& plugin, ZXMLItem& root) {
  // Bytes of none of the forms can leave the root without a name: that is no document.
  if (root.GetName().Length() == 0)
    throw ZException(ZString(), ZString("Invalid file contents. The data holds no document."),
                     ZException::kInvalidStreamContent);
  Run(plugin, root, false);
}

ZString ZPluginSettingsFile::SaveToLine(ZAudioPlugin& plugin) {
  ZXMLItem root{ZString(kRootName)};
  StoreInto(plugin, root);
  ZMemoryStream bytes;
  root.SaveZBX(bytes, true);
  return bytes.ReadAllAsBase64(true, true);
}

void ZPluginSettingsFile::Save(ZAudioPlugin& plugin, const ZString& path) {
  const ZString line = SaveToLine(plugin);
  ZFile::ReplaceFile(path, [&line](ZStream& file) { file.WriteLine(line); });
}

void ZPluginSettingsFile::Load(ZAudioPlugin& plugin, const ZString& path) {
  ZFileStream file(path, ZFileStream::kRead);
  Load(plugin, file);
}

void ZPluginSettingsFile::Load(ZAudioPlugin& plugin, ZStream& stream) {
  ZXMLItem root;
  root.LoadFromStream(stream);
  LoadFrom(plugin, root);
}
