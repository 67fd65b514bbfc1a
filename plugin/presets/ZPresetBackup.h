#pragma once
// ZPresetBackup: every preset database file below the user data folder packed into one
// ".presetbackup" large resource library, and such a backup written back: each entry merged into
// the file already there (after a safety copy in "PRESETBACKUP") or written as a new file.
//
// A restore reads and checks the whole archive before it writes anything; entries that are
// absolute, climb out with "..", lie in the safety folder or lead through a symbolic link are
// passed over. Every file is written beside its target and renamed over it.

#include <cstdint>

#include "core/ZString.h"
#include "core/ZStringArray.h"

class ZLargeResourceLibrary;

class ZPresetBackup {
 public:
  // Options of the archive: compressed blocks and a compressed index.
  static constexpr uint32_t kOptions = 3;
  // The most one entry may hold; larger ones make the archive corrupt.
  static constexpr int64_t kMaxFileSize = int64_t{64} << 20;

  static const ZString& SafetyFolderName();

  // The preset files below the folder (extension "presets", any case), relative with "/", in
  // natural order; the safety folder is left out.
  static void ListPresetFiles(const ZString& userFolder, ZStringArray& out);

  // Writes the archive of every listed file to target; the list goes to files.
  static void Backup(const ZString& userFolder, const ZString& target, ZStringArray& files,
                     uint32_t options = kOptions);
  static ZString BackupMessage(const ZStringArray& files);

  struct RestoreResult {
    ZString errors;
    ZStringArray processed;
    int32_t written = 0;
  };
  // Throws the archive's errors before anything is written. A failed merge or merged write goes
  // to the errors and the restore goes on; any other failure (reading a document, folders, the
  // safety copy, a new file) stops it, the entries before it staying restored.
  static RestoreResult Restore(const ZString& userFolder, const ZString& archive);
  static ZString RestoreMessage(const RestoreResult& result);
};
