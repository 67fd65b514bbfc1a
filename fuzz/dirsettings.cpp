// Reads outside bytes as a folder's ".dirsettings": any bytes give the defaults, a ZException of
// the loader, or a font index of the style's list and an 8-bit priority.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/DocumentFuzz.h"
#include "widgets/files/ZDirectoryNode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  const ZDirectoryNode::Settings settings = ZDirectoryNode::ReadSettings(document);
  if (settings.fontIndex < -1 || settings.fontIndex > 12) std::abort();
  return 0;
}
