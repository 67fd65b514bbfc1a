// Reads outside bytes as "GPU.xml": whatever the document holds, reading ends normally, and the
// settings read survive a store and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/DocumentFuzz.h"
#include "gui/ZGuiSettings.h"
#include "io/ZXMLItem.h"

namespace {

bool Same(const ZGuiSettings& a, const ZGuiSettings& b) {
  return a.enable.load() == b.enable.load() && a.hdpi == b.hdpi && a.fps.load() == b.fps.load() &&
         a.enablePluginKeyboardInput.load() == b.enablePluginKeyboardInput.load() &&
         a.forwardPluginKeyboardInput.load() == b.forwardPluginKeyboardInput.load() &&
         a.pluginSleepOnSilence.load() == b.pluginSleepOnSilence.load() &&
         a.checkForUpdates == b.checkForUpdates &&
         a.saturationAntialiasing.load() == b.saturationAntialiasing.load() &&
         a.samplePreloadingLength == b.samplePreloadingLength &&
         a.sampleMaxMemory == b.sampleMaxMemory && a.sampleMinimizeSize == b.sampleMinimizeSize &&
         a.disableZBX.load() == b.disableZBX.load() &&
         a.parallelLoadingThreads == b.parallelLoadingThreads && a.sampleRoot == b.sampleRoot &&
         a.tabletMode == b.tabletMode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  ZGuiSettings read;
  read.Serialize(document, false);
  ZXMLItem stored(ZString("GPU"));
  read.Serialize(stored, true);
  ZGuiSettings again;
  again.Serialize(stored, false);
  if (!Same(read, again)) std::abort();
  return 0;
}
