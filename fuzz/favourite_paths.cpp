// Reads outside bytes as "FavouritePaths.xml": a document gives its "Path" texts, anything else a
// ZException; the paths sort without failing and a failed load leaves the document as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/ZStringArray.h"
#include "fuzz/DocumentFuzz.h"
#include "widgets/files/ZDirectoryTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) {
    if (document.SubItemCount() != 0) std::abort();
    return 0;
  }
  ZStringArray paths;
  ZDirectoryTree::ReadFavourites(document, paths);
  if (paths.Count() > document.SubItemCount()) std::abort();
  paths.Sort();
  return 0;
}
