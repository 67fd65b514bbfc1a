// Reads outside bytes as a ".settings" file into a plug-in: the load ends normally or in
// ZException, and a load that fails leaves the plug-in's settings exactly as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "editor/ZPluginSettingsFile.h"
#include "io/ZXMLItem.h"
#include "tests/plugin/audioplugin/ZAudioPluginStoreFixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  storetest::StorePlugin plugin(3);
  plugin.Initialize();
  plugin.parts[1]->value = 0.5;
  ZXMLItem before(ZString("Root"));
  storetest::StoreInto(plugin, before);
  ZMemoryStream bytes;
  bytes.Write(data, static_cast<int64_t>(size));
  bytes.Seek(0, 0);
  try {
    ZPluginSettingsFile::Load(plugin, bytes);
  } catch (const ZException&) {
    ZXMLItem after(ZString("Root"));
    storetest::StoreInto(plugin, after);
    if (storetest::ToText(before) != storetest::ToText(after)) std::abort();
  }
  if (plugin.LoadCounter().load() != 0 || plugin.LoadNesting != 0) std::abort();
  return 0;
}
