#pragma once

// ZDirectoryTree: the tree control that browses folders. It owns a root ZDirectoryNode (the
// empty path lists the mount points and the home, desktop, documents and downloads folders),
// lists each folder when it opens and forgets its sub-folders when it closes, answers path
// lookups and keeps its open folders and its selection in the control state.
//
// Stored state: "selected" holds "item" elements with "id" = node name, first level below the
// root first; the control's element has "open" = 1 when the root is open and an "item" with
// "id" for every child that is open or has an open descendant, recursively.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZStringArray.h"
#include "widgets/files/ZDirectoryNode.h"
#include "widgets/lists/ZTreeControl.h"

class ZButton;
class ZLayout;
class ZMenu;
struct ZClickEventPayload;

class ZDirectoryTree : public ZTreeControl {
 public:
  ZDirectoryTree(ZControl* parent, const ZString& id, const ZString& rootPath, bool listFiles,
                 bool loadIcons);
  ~ZDirectoryTree() override;

  // The "directorytree" type: the list and tree attributes ("showroot", "itemheight", ...).
  void LoadFromDescription(ZXMLItem& node) override;

  ZDirectoryNode* Root() const noexcept { return static_cast<ZDirectoryNode*>(GetRootItem()); }
  ZDirectoryNode* Selection() const noexcept {
    return static_cast<ZDirectoryNode*>(GetCurrentItem());
  }

  // A new root for the path with the options of the old one (of the construction when the root
  // was removed); its caption is the path when
  // showPath is set and the path is not empty, else "Root". With notify the change and the
  // selection events are posted.
  void SetRootPath(const ZString& path, bool notify, bool showPath);
  // The node's full path, the root's for null.
  ZString GetPath(const ZDirectoryNode* node) const;
  // The node's path below the root; empty for null.
  static ZString GetRelativePath(const ZDirectoryNode* node);
  // The node a '/'-separated path below the root names, listing every folder on the way; with
  // partial the deepest match when a part matches nothing, else null. Below the empty root an
  // absolute path starts at the longest entry (mount point or personal folder) that holds it.
  ZDirectoryNode* FindNode(const ZString& relativePath, bool partial);
  // Opens the way to the deepest node the path reaches and selects it.
  void SelectRelativePath(const ZString& relativePath, bool notify);
  void SelectPath(const ZString& fullPath, bool notify);
  // Removes the node with its subtree; a selection inside it moves to the row above first. The
  // root leaves the tree empty.
  void DeleteNode(ZDirectoryNode* node, bool notify);
  // Clears the node's check and open states and lists it afresh; a selection below it moves to
  // it, and the rows are rebuilt.
  void ResetNode(ZDirectoryNode& node);
  // Opens the node's ancestors and scrolls its row into view.
  void EnsureVisible(ZDirectoryNode* node) { ScrollToItem(node); }
  // Null means the root. Opening lists and opens the whole subtree (and opens the ancestors);
  // a folder already on the way down (same device and inode) is not entered again, so a link
  // to a folder above ends. Closing closes the direct children and forgets what they listed.
  void SetOpenRecursive(ZDirectoryNode* node, bool open, bool repaint);
  // A new element `name` with one "item" ("id" = name) per level from the first level below
  // the root down to the node; true when an "item" was written. Nothing for null.
  static bool StorePath(const ZDirectoryNode* node, ZXMLItem& item, const ZString& name);
  // The deepest node the stored path reaches, listing on the way (the root when the element is
  // missing, which is then added empty); null without a root.
  ZDirectoryNode* RestorePath(ZXMLItem& item, const ZString& name);

  // --- Buttons and folder operations ---
  // The "Create", "Rename" and "Delete" bar below the tree (in the layout when one is given);
  // rooted at the empty path also the shortcut column on the left: "Root", "Home", "Desktop",
  // "Documents", "Downloads", "Drives" and "Favourites". Flat buttons have no background.
  void CreateButtons(ZLayout* layout, bool flat);
  // Asks for a name (nested names such as "Mix/Stems" make every level) and creates the folder
  // below the selection, then selects it.
  void OnCreateClicked(ZClickEventPayload* payload);
  // Asks for a new name; the folder stays in its parent folder.
  void OnRenameClicked(ZClickEventPayload* payload);
  // Asks, with the focus on "No", then deletes the folder and everything in it; a symbolic link
  // inside is removed, never what it points at.
  void OnDeleteClicked(ZClickEventPayload* payload);
  // Roots the tree at the shortcut's folder (the empty path for "Root"), showing the path.
  void OnShortcutClicked(ZClickEventPayload* payload);
  // The mount points as a menu; the chosen one becomes the root.
  void OnDrivesClicked(ZClickEventPayload* payload);
  void OnDriveChosen(int32_t command);
  // The favourite folders, sorted, then "Add selected directory to favourites" (10000) and
  // "Remove selected directory from favourites" (10001).
  void OnFavouritesClicked(ZClickEventPayload* payload);
  void OnFavouriteChosen(int32_t command);
  // The Delete question's markup, the name shown as text.
  static ZString DeleteQuestion(const ZString& name);
  // The texts of the document's "Path" children, in document order, appended to out.
  static void ReadFavourites(const ZXMLItem& document, ZStringArray& out);
  // The favourites file ("FavouritePaths.xml" in the user data folder unless set).
  ZString FavouritesFile() const;

  // Row and button captions: single line, vertically centred.
  static constexpr int32_t kCaptionFlags = 24;
  static constexpr int32_t kAddFavourite = 10000;
  static constexpr int32_t kRemoveFavourite = 10001;

  bool StoreControlState(ZXMLItem& node) override;
  void LoadControlState(ZXMLItem& node) override;
  bool StoreItemState(ZTreeItem& item, ZXMLItem& node) override;
  void LoadItemState(ZTreeItem& item, ZXMLItem& node) override;
  ZCaptionRef GetItemCaption(ZTreeItem& item) override;
  bool IsLeaf(ZTreeItem& item) override { return static_cast<ZDirectoryNode&>(item).IsLeaf(); }
  void PrepareChildren(ZTreeItem& item) override {
    static_cast<ZDirectoryNode&>(item).EnsureScanned();
  }
  void OnItemClosed(ZTreeItem& item) override { static_cast<ZDirectoryNode&>(item).Forget(); }

  // Shared by every paint of the root row.
  ZCaptionRef rootCaption;
  // The Drives or Favourites menu last shown, and its paths by command.
  std::unique_ptr<ZMenu> popupMenu;
  ZStringArray menuPaths;
  // The shortcut folders and their buttons, by index.
  ZStringArray shortcutPaths;
  std::vector<ZButton*> shortcutButtons;
  // Empty: the user data folder's "FavouritePaths.xml".
  ZString favouritesPath;

 private:
  void MakeRootCaption(const ZString& text);
  // The root options given at construction.
  uint8_t constructionOptions_ = 0;
  // Selects a node that is (or becomes) a row.
  void Select(ZDirectoryNode* node, bool notify);
  // Runs the menu modally and answers its command, negative when nothing was chosen.
  int32_t RunPopupMenu(std::unique_ptr<ZMenu> menu);
  // Removes the first "Path" equal to path and writes the file; false when none matched.
  bool RemoveFavourite(const ZString& path);
};
