#pragma once

// ZFileIcons: the icon in front of a folder or file in the file selector. A folder shows the
// ".directoryicon" image of the nearest folder at or above it that holds one; the home,
// documents, downloads and desktop folders and the audio, image and text file groups have
// built-in icons; everything else the plain folder or file icon. Every icon is decoded or drawn
// once and kept until the library unloads.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "core/ZString.h"

class ZBitmap;

class ZFileIcons {
 public:
  enum BuiltIn : int32_t {
    kHome,
    kDocuments,
    kDownloads,
    kDesktop,
    kFolder,
    kAudioFile,
    kImageFile,
    kTextFile,
    kFile,
    kBuiltInCount,
  };

  // The icon for the path, owned by the caches; null when the ".directoryicon" that applies
  // cannot be decoded (that file is tried again by the next call).
  static ZBitmap* GetFileIcon(const ZString& path);
  // The built-in icon, drawn at the first request.
  static ZBitmap* GetBuiltInIcon(BuiltIn which);
  // The file-type group of a file name by its extension (case ignored): kAudioFile, kImageFile,
  // kTextFile or kFile.
  static BuiltIn GroupOf(const ZString& path);
};
