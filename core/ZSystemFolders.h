#pragma once

// The system folders the framework uses, by folder id, and the two data roots below which every
// settings file, cache, preset folder and style file lives. The folders are looked up once per
// process, on the first request, and kept: a folder the user moves later keeps its old path
// until the library is loaded again.

#include <cstdint>

#include "core/ZString.h"

// The vendor folder below the application-data folders.
inline constexpr char kVendorName[] = "Quorvane";

enum ZShellFolder : int32_t {
  kFolderGlobalData = 0,        // global data root: the data folder ($XDG_DATA_HOME) / vendor
  kFolderUserData = 1,          // user data root: the config folder ($XDG_CONFIG_HOME) / vendor
  kFolderProfile = 2,           // the home folder
  kFolderPublicDocuments = 3,   // the public share folder, else the documents
  kFolderDocuments = 4,
  kFolderPrograms = 5,          // /opt
  kFolderCommonPrograms = 6,    // /usr/lib
  kFolderCommonStartMenu = 7,   // the system's application menu entries
  kFolderStartMenu = 8,         // the user's application menu entries
  kFolderCommonProgramMenu = 9,
  kFolderProgramMenu = 10,
  kFolderCommonDesktop = 11,    // none on this system
  kFolderDesktop = 12,
  kFolderSystem = 13,           // none on this system
  kFolderSharedLibrary = 14,    // global data root / "LIB"
  kFolderFonts = 15,
  kFolderDownloads = 16,
  kFolderMusic = 17,
  kFolderVideos = 18,
  kFolderPictures = 19,
  kFolderTemp = 20,             // $TMPDIR, else /tmp
  kFolderFrameworkTemp = 21,    // user data root / "!temp", created on every request
  kFolderCount = 22,
};

// The folder of an id 0 to 21 in the path form; empty for a folder this system lacks. Throws
// "Could not acquire lock." and, for id 21, the errors of CreatePath.
ZString GetShellFolderPath(int32_t id);

// The path of a file in the framework's temporary folder (created when missing), for a name the
// program made.
ZString GetTempFilePath(const ZString& fileName);
