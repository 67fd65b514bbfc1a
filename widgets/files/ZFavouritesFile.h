#pragma once

// The files of favourite folders in the user data folder: "FavouritePaths.xml" of the directory
// trees and "FavoriteDirectories.xml" of the path parameters. Both are one XML document, read
// whole and written whole as text.
//
// Threads: [main thread] everything.

#include "core/ZString.h"

class ZXMLItem;

class ZFavouritesFile {
 public:
  // The file in the user data folder.
  static ZString UserFile(const char* name);
  // The document the file holds; a missing file (with missingIsEmpty) gives an empty document
  // named rootName. Anything unreadable throws ZException and leaves the document empty.
  static void Load(const ZString& path, const ZString& rootName, ZXMLItem& document,
                   bool missingIsEmpty);
  // Written aside and renamed: a failed write keeps the old file.
  static void Save(const ZString& path, const ZXMLItem& document);
};
