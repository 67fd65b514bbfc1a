#pragma once

// ZDirectoryNode: one folder of a directory tree. A node lists its sub-folders only when they
// are needed and forgets them when it closes; until then a probe that stops at the first visible
// sub-folder decides whether it shows an expander. A folder's ".dirsettings" document may give
// its row a style font and its place among its siblings.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "core/ZString.h"
#include "io/ZFile.h"
#include "widgets/lists/ZTreeItem.h"

class ZBitmap;
class ZXMLItem;

class ZDirectoryNode : public ZTreeItem {
 public:
  // Scan flags.
  static constexpr uint8_t kScanned = 0x01;
  static constexpr uint8_t kProbed = 0x02;
  static constexpr uint8_t kNoSubfolder = 0x04;
  // Options, copied from parent to child.
  static constexpr uint8_t kListFiles = 0x01;
  static constexpr uint8_t kLoadSettings = 0x02;
  // Enabled, with a check box, collapsed.
  static constexpr uint8_t kNewNodeFlags = kItemEnabled | kItemHasCheckBox;

  // What a folder's ".dirsettings" says.
  struct Settings {
    int32_t fontIndex = -1;  // -1: the row's default font
    int8_t priority = 0;
  };

  // A root for the path; touches no folder.
  ZDirectoryNode(const ZString& path, bool listFiles, bool loadSettings, int8_t priority);
  // A child for a listed entry of the folder parentPath; with kLoadSettings in options it reads
  // the entry's ".dirsettings".
  ZDirectoryNode(const ZString& parentPath, uint8_t options, const ZFile::DirectoryEntry& entry);

  ZDirectoryNode* Parent() const noexcept { return static_cast<ZDirectoryNode*>(GetParent()); }
  ZDirectoryNode* Child(int32_t index) const noexcept {
    return static_cast<ZDirectoryNode*>(GetChild(index));
  }

  // Lists the folder (once scanned, see EnsureScanned) and sorts the children: priority, then
  // files before folders, then names in natural order. A folder that cannot be listed keeps
  // what was found so far, unsorted.
  void Rescan();
  // Rescan unless the node is scanned already.
  void EnsureScanned();
  // Check and open states cleared, children deleted, the scan mark cleared (the probe's
  // answer stays), listed again.
  void Refresh();
  // Children deleted and the scan mark cleared.
  void Forget() noexcept;
  // True when the node has nothing to show below it; probes an unlisted folder once.
  bool IsLeaf();

  // The root path joined with the names below the root down to this node.
  ZString GetPath() const;
  // The names below the root down to this node; empty for the root.
  ZString GetRelativePath() const;
  // The first child whose name equals the text exactly (names on this system are
  // case-sensitive); -1 for none.
  int32_t FindChild(const ZString& name) const noexcept;
  // The row caption of a node that is not the root.
  ZCaptionRef MakeCaption() const;

  // The two keys of a ".dirsettings" document's root; the rest is ignored.
  static Settings ReadSettings(ZXMLItem& root);
  // ReadSettings of the folder's ".dirsettings"; defaults when there is none or it is unusable.
  static Settings LoadSettings(const ZString& folder);
  // Natural order of names: digit runs by value, case and accents folded.
  static bool SortsBefore(const ZDirectoryNode& a, const ZDirectoryNode& b);

  ZString name;
  ZString displayText;
  uint8_t isDirectory = 1;
  uint8_t isFullPath = 0;
  int8_t priority = 0;
  uint8_t scanFlags = 0;
  uint8_t options = 0;
  int32_t fontIndex = -1;
  ZString rootPath;  // only the root's
  ZBitmap* icon = nullptr;  // not owned
};
