#pragma once
// ZPresetFolderCommands: the Presets window's folder and backup buttons as dialog flows on one
// preset manager: the selected folder is given as its database element. Every change is saved;
// a failure is shown and the database read again from its file, dropping the change.
//
// Threads: [main thread] every call; each blocks in modal loops.

#include <cstdint>

#include "core/ZString.h"

class ZControl;
class ZPresetManager;
class ZXMLItem;

class ZPresetFolderCommands {
 public:
  ZPresetFolderCommands(ZControl& window, ZPresetManager& manager, const ZString& userFolder)
      : window_(window), manager_(manager), userFolder_(userFolder) {}

  // The new folder, else null.
  ZXMLItem* AddFolder(ZXMLItem& folder);
  bool RenameFolder(ZXMLItem& folder);
  // The parent folder after a deletion, else null.
  ZXMLItem* DeleteFolder(ZXMLItem& folder);
  void ExportFolder(const ZXMLItem& folder);
  // True when the database changed.
  bool ImportIntoFolder(ZXMLItem& folder);
  void BackupAllPresets();
  // False when the user said "No" (nothing to reload).
  bool RestoreAllPresets();

  // True once an operation failed and the database was read again from its file.
  bool Failed() const noexcept { return failed_; }

  // The delete question's markup; the name shows as text.
  static ZString DeleteQuestion(const ZString& folderName);

 private:
  void Fail(const ZString& message);

  ZControl& window_;
  ZPresetManager& manager_;
  ZString userFolder_;
  bool failed_ = false;
};
