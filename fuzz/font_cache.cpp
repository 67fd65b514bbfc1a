// The system font cache file as outside bytes: loaded in any document form and reconciled with
// a list of font files. A damaged cache must end in a ZException that leaves the cache empty
// (so every file is treated as new), and what the reconciliation keeps must be what the list
// holds; the cache written afterwards must load again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "draw/ZSystemFontCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  ZMemoryStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  std::vector<ZString> paths = {ZString("/fonts/a.ttf"), ZString("/fonts/b.otf"),
                                ZString("/fonts/c.ttf")};
  ZSystemFontCache cache;
  ZFontDescriptionList known;
  try {
    cache.Load(stream);
    cache.TakeKnown(paths, known);
  } catch (const ZException&) {
    if (!known.empty() || cache.HasAdditions()) std::abort();
  }
  if (known.size() + paths.size() != 3) std::abort();
  // Paths are matched without regard to case or accents, each file at most once.
  for (const auto& entry : known) {
    int matches = 0;
    for (const char* file : {"/fonts/a.ttf", "/fonts/b.otf", "/fonts/c.ttf"})
      matches += entry->Path.CompareNoCase(0, ZString::FromCString(file), 0, INT32_MAX) == 0;
    if (matches != 1) std::abort();
  }
  for (ZString& path : paths) {
    ZFontDescription added(path, ZString("Face"), true, false);
    cache.Add(added);
  }
  ZMemoryStream saved;
  cache.Document().SaveZBX(saved, false);
  saved.Seek(0, 0);
  ZSystemFontCache again;
  again.Load(saved);
  return 0;
}
