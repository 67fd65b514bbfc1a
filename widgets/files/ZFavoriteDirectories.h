#pragma once

// ZFavoriteDirectories: the user's favourite folders of the path parameters, kept in
// "FavoriteDirectories.xml": one "Dir" per favourite in menu order, its folder in "Path" (else
// its value text) and the custom-path flag in "Global" (1 or 0, missing 0). The favourites
// menu lists them, then "Create new favorite" or, when the current path is one of them (case
// ignored), "Delete this favorite". Rewriting the file keeps what it does not know of the
// other favourites.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "io/ZXMLItem.h"

class ZFavoriteDirectories {
 public:
  static constexpr char kFileName[] = "FavoriteDirectories.xml";
  static constexpr char kRootName[] = "FavoriteDirectories";
  // The menu id of "Create new favorite" and "Delete this favorite".
  static constexpr int32_t kCreateOrDelete = 10000;

  struct Favorite {
    ZString path;
    bool global = false;
  };
  struct MenuEntry {
    ZString text;
    int32_t id = -1;  // -1: a separator
  };

  // Reads the file; a missing or unreadable one gives no favourites.
  void Load(const ZString& file);
  // Loads a document directly (the file's reader does the same).
  void Read(const ZXMLItem& loaded);

  const std::vector<Favorite>& Favorites() const noexcept { return favorites_; }
  // The last favourite equal to current over the whole text, case ignored; -1 for none.
  int32_t Find(const ZString& current) const;
  // One entry per favourite (its path, "default" when empty), a separator after them, then
  // the create or delete entry for current.
  std::vector<MenuEntry> MenuEntries(const ZString& current) const;
  // Appends current with its flag, or removes the favourite equal to current, and writes the
  // document to file as XML text.
  void CreateOrDelete(const ZString& current, bool global, const ZString& file);

 private:
  void Index();

  ZXMLItem document_{ZString(kRootName)};
  std::vector<Favorite> favorites_;
  // The "Dir" element of each favourite.
  std::vector<ZXMLItem*> elements_;
};
