// Loads outside bytes as a settings document into a plug-in, as a full document and as a
// compact state: whatever the document holds, the load ends normally or in ZException, and a
// load that fails leaves the plug-in's settings exactly as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/ZXMLItem.h"
#include "tests/plugin/audioplugin/ZAudioPluginStoreFixture.h"

namespace {

void LoadInto(ZXMLItem& document, bool compact) {
  storetest::StorePlugin plugin(3);
  if (compact) plugin.OptionFlagsG |= ZAudioPlugin::kCompactState;
  plugin.Initialize();
  plugin.ChannelMode = 4;
  plugin.parts[1]->value = 0.5;
  ZXMLItem before(ZString("Root"));
  storetest::StoreInto(plugin, before);
  try {
    storetest::LoadFrom(plugin, document);
  } catch (const ZException&) {
    ZXMLItem after(ZString("Root"));
    storetest::StoreInto(plugin, after);
    if (storetest::ToText(before) != storetest::ToText(after)) std::abort();
  }
  if (plugin.LoadCounter().load() != 0 || plugin.LoadNesting != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  try {
    ZMemoryStream bytes;
    bytes.Write(data, static_cast<int64_t>(size));
    bytes.Seek(0, 0);
    document.LoadFromStream(bytes);
  } catch (const ZException&) {
    return 0;
  }
  LoadInto(document, false);
  LoadInto(document, true);
  return 0;
}
