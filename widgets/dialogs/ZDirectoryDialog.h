#pragma once

// ZDirectoryDialog: the modal window in which the user picks a folder in a directory tree, with
// an empty panel for the caller's controls and, when asked, Ok and Cancel. Its identifier
// "Directory_" + name keys its saved root and folder; the saved folder is applied once, so a
// later load of the state does not move the tree again.
//
// Threads: [main thread] everything.

#include "gui/ZControl.h"

class ZButton;
class ZDirectoryTree;
class ZPanel;

class ZDirectoryDialog : public ZControl {
 public:
  static constexpr int32_t kMinTreeSize = 300;

  ZDirectoryDialog(ZControl& parent, const ZString& name, const ZString& title,
                   const ZString& rootFolder, bool withButtons);
  ~ZDirectoryDialog() override;

  // The selected folder's full path, the root's when none is selected.
  ZString GetSelectedPath() const;

  // "Root" and "Path" (full paths) besides the base window state.
  bool StoreControlState(ZXMLItem& node) override;
  // With the tree's "enablesavestate" on: the saved root, then the saved folder without
  // notification; the flag is then switched off.
  void LoadControlState(ZXMLItem& node) override;

  ZDirectoryTree* tree = nullptr;
  ZPanel* customPanel = nullptr;
  ZButton* okButton = nullptr;
  ZButton* cancelButton = nullptr;
};
