#pragma once
// ZPresetFolderOps: the folder operations of a preset database behind the Presets window's
// folder buttons: adding, renaming and deleting "Directory" elements, writing one folder to a
// ".zpresets" file and bringing such a file's presets into a folder. The caller saves.

#include <cstdint>

#include "core/ZString.h"

class ZXMLItem;

class ZPresetFolderOps {
 public:
  enum class ImportMode { kAdd, kReplace };

  // A new "Directory" element appended to folder, its "Name" the text as given (not trimmed).
  static ZXMLItem* AddFolder(ZXMLItem& folder, const ZString& name);
  static void RenameFolder(ZXMLItem& folder, const ZString& name);
  // Unlinks and destroys a sub-folder with everything in it; the count of presets it held at any
  // depth. The database root cannot be deleted.
  static int32_t DeleteFolder(ZXMLItem& folder);

  // The folder element as it stands, zlib-wrapped ZBX, written beside the target and renamed
  // over it.
  static void ExportFolder(const ZXMLItem& folder, const ZString& path);
  // Reads any saved document form; the file is neither changed nor kept open.
  static void ReadImportFile(const ZString& path, ZXMLItem& document);
  // Every "preset" of the document gets the prefix in front of its "info", the result trimmed at
  // both ends; an empty prefix touches nothing.
  static void ApplyInfoPrefix(ZXMLItem& document, const ZString& prefix);
  // Replace: folder's sub-elements go, copies of the imported root's take their place; the count
  // of presets now below folder. Add: the merge's count.
  static int32_t ImportIntoFolder(ZXMLItem& folder, const ZXMLItem& imported, ImportMode mode);
  // "The contents have been replaced with {0} new presets." or "{0} new presets have been added."
  static ZString ImportMessage(ImportMode mode, int32_t count);

  // Presets at any depth below the element.
  static int32_t CountPresetsDeep(const ZXMLItem& element);
};
