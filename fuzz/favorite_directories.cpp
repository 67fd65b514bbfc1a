// Reads outside bytes as "FavoriteDirectories.xml": a document gives its favourites, anything
// else a ZException; the menu lists every favourite once, then its create or delete entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/DocumentFuzz.h"
#include "widgets/files/ZFavoriteDirectories.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  ZFavoriteDirectories favorites;
  favorites.Read(document);
  const size_t count = favorites.Favorites().size();
  if (count > static_cast<size_t>(document.SubItemCount())) std::abort();
  const ZString current = count > 0 ? favorites.Favorites().back().path : ZString();
  const auto entries = favorites.MenuEntries(current);
  if (entries.size() != count + (count > 0 ? 2 : 1)) std::abort();
  if (entries.back().id != ZFavoriteDirectories::kCreateOrDelete) std::abort();
  if (count > 0 && favorites.Find(current) < 0) std::abort();
  return 0;
}
