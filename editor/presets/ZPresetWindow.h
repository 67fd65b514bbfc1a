#pragma once
// ZPresetWindow: the Presets window of one preset manager: the database's folders as a tree
// beside the presets of the selected folder, a search field, the selected preset's information
// and the buttons of every preset operation. It keeps no copy of the database: every refresh
// counts, fills and captions from the database itself, and every change of folders rebuilds the
// tree. Tree items and list rows point at database elements; a refresh that finds the database
// read again since the tree was built rebuilds the tree first.
//
// The window belongs to its manager (ZPresetManager::HoldPresetsWindow), which deletes it.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <functional>
#include <unordered_set>

#include "core/ZString.h"
#include "editor/presets/ZPresetTreeList.h"
#include "gui/ZControl.h"

class ZButton;
class ZEdit;
class ZPresetListBox;
class ZPresetManager;
class ZSearchQuery;
class ZSplitter;
class ZToolButton;
class ZXMLItem;
struct ZListMovePayload;
struct ZToolButtonPayload;

class ZPresetWindow : public ZControl {
 public:
  // Databases with this many folders (at any depth) open with "Auto-open" on.
  static constexpr int32_t kAutoOpenFolders = 20;
  // The most renaming steps for one duplicate name.
  static constexpr int32_t kMaxRenames = 100;

  ZPresetWindow(ZPresetManager& manager, ZControl* parent);
  ~ZPresetWindow() override;

  // The manager's window: a shown one is deleted (a second click closes it); otherwise a new
  // one replaces the one held before and is shown, free-standing when showFree is set or the
  // parent's window is. Returns the window shown, else null.
  static ZPresetWindow* ShowPresetsWindow(ZPresetManager& manager, ZControl& parent, bool showFree);
  // Makes ShowPresetsWindow the preset bars' "Presets" button action.
  static void InstallPresetsWindow() noexcept;

  // --- Control operations ---
  void ApplyStyle() override;
  // Every repaint request of the window refreshes it.
  void InvalidateArea(const ZRect& area) override;
  // The tree's state first, the list filled for it, then the list's state.
  void LoadControlState(ZXMLItem& state) override;

  // --- Tree ---
  using Counts = ZPresetCounts;
  using PresetSet = std::unordered_set<const ZXMLItem*>;
  // The "preset" elements below the folder at any depth, and those whose "name info" text the
  // query matches (all of them without a query).
  static Counts CountFolderPresets(const ZXMLItem& folder, const ZSearchQuery* query);
  // Captions the item and every item below it from counts made in one walk of the database.
  void UpdateFolderCaptions(ZPresetFolderItem& item, const ZSearchQuery* query);
  // A fresh tree from the database, then a refresh (which selects the root).
  void RebuildTree();
  // The item at or below start that stands for the folder, depth first; null for none.
  static ZPresetFolderItem* FindFolderItem(ZPresetFolderItem& start, const ZXMLItem& folder);
  // The caption markup of a folder item; the name shows as text.
  static ZString FolderCaption(const ZString& name, const Counts& counts, bool filtered);

  // --- List ---
  // Captions, list and buttons from the database and the switches.
  void Refresh();
  // Lists the presets the walk yields (deep: the folder and everything below it; else its
  // "preset" children); the count of names it changed to make them unique.
  int32_t FillPresetList(ZXMLItem& folder, bool deep, const ZSearchQuery* query);
  void ShowPresetInfo();
  // The preset becomes the manager's current one.
  void SetCurrentPreset(ZXMLItem& preset);
  // Selects the preset's folder in the tree and the preset in the list.
  void SelectPreset(ZXMLItem& preset);
  // One renaming step of a duplicate name: "X" for an empty name, a last capital A-Y counted up,
  // else " A" appended.
  static ZString NextDuplicateName(const ZString& name);

  // --- Browsing ---
  // The selected preset into the target; it becomes current even when the target refuses it.
  void LoadSelected(ZClickEventPayload* payload = nullptr);
  // A random, the previous or the next row (with wrap), selected and loaded.
  void SelectRandom(ZToolButtonPayload* payload = nullptr);
  void SelectPrevious(ZToolButtonPayload* payload = nullptr);
  void SelectNext(ZToolButtonPayload* payload = nullptr);
  void ClearSearch(ZClickEventPayload* payload = nullptr);
  void OnAutoOpenChanged();
  void OpenAllFolders(ZToolButtonPayload* payload = nullptr);
  void CloseAllFolders(ZToolButtonPayload* payload = nullptr);
  // Nothing in this product talks to an exchange: both only rebuild the tree.
  void SubmitPreset(ZClickEventPayload* payload = nullptr);
  void DownloadPresets(ZClickEventPayload* payload = nullptr);
  // A list model, a current row inside it.
  bool HasValidSelection() const noexcept;

  // --- Editing (each saves the database) ---
  void AddPreset(ZClickEventPayload* payload = nullptr);
  void RenamePreset(ZClickEventPayload* payload = nullptr);
  void ReplacePreset(ZClickEventPayload* payload = nullptr);
  void DeletePreset(ZClickEventPayload* payload = nullptr);
  void EditPresetInfo(ZToolButtonPayload* payload = nullptr);
  void ToggleFavourite(ZToolButtonPayload* payload = nullptr);
  // A question about the named preset: the name as plain text, escaped for the markup.
  static ZString PresetQuestion(const char* withName, const char* withoutName, const ZString* name);

  // --- Drag and drop ---
  // Reorders the selected folder's presets (from and to are rows of the list).
  void MovePresetInList(ZListMovePayload* payload);
  // The list's selected preset becomes the last sub-element of the item's folder.
  void MovePresetToFolder(ZPresetFolderItem& item);
  // The list may reorder only while it shows the folder's own presets as stored.
  bool IsPlainFolderView() const noexcept { return plainView_; }

  // --- Errors ---
  // Runs an operation; a ZException is shown over the window and, with reload, the database
  // read again from its file and the tree rebuilt, dropping a half-done change.
  void RunProtected(const std::function<void()>& work, bool reload);

  // --- Folder buttons ---
  void AddFolder(ZClickEventPayload* payload);
  void RenameFolder(ZClickEventPayload* payload);
  void DeleteFolder(ZClickEventPayload* payload);
  void ExportFolder(ZClickEventPayload* payload);
  void ImportIntoFolder(ZClickEventPayload* payload);
  void BackupAllPresets(ZToolButtonPayload* payload);
  void RestoreAllPresets(ZToolButtonPayload* payload);

  ZPresetManager& GetManager() const noexcept { return manager_; }
  // The folder of the last refresh (the root item when the tree had no selection).
  ZPresetFolderItem* SelectedFolder() const noexcept { return selectedFolder_; }
  ZPresetFolderItem* RootFolder() const noexcept { return rootFolder_; }
  ZPresetTreeList& Tree() const noexcept { return *tree_; }
  ZPresetListBox& List() const noexcept { return *list_; }
  // Null when presets have no names.
  ZEdit* SearchField() const noexcept { return search_; }
  ZEdit* InformationField() const noexcept { return info_; }
  bool PresetsHaveNames() const noexcept { return namesFlag_ != 0; }

  // The switches, bound to the "AutoOpen", "ShowFavourite" and "Sort" tool buttons.
  uint8_t autoOpen = 0;
  uint8_t favouritesOnly = 0;
  uint8_t sorted = 0;

  // Buttons (children; null where the window made none).
  ZButton* folderAdd = nullptr;
  ZButton* folderRename = nullptr;
  ZButton* folderDelete = nullptr;
  ZButton* exportButton = nullptr;
  ZButton* importButton = nullptr;
  ZButton* loadButton = nullptr;
  ZButton* presetAdd = nullptr;
  ZButton* presetRename = nullptr;
  ZButton* replaceButton = nullptr;
  ZButton* presetDelete = nullptr;
  ZButton* submitButton = nullptr;
  ZButton* downloadButton = nullptr;
  ZButton* clearButton = nullptr;
  // Tool buttons (owned by the control whose bar they sit in).
  ZToolButton* randomButton = nullptr;
  ZToolButton* previousButton = nullptr;
  ZToolButton* nextButton = nullptr;
  ZToolButton* favouriteButton = nullptr;
  ZToolButton* editInfoButton = nullptr;

 private:
  void BuildTreePane();
  void BuildListPane();
  void BuildBottomRows();
  // A toggle on the control's caption bar bound to a switch that goes with the saved state; a
  // click writes the switch (OnToggle).
  ZToolButton& AddToggle(ZControl& owner, const char* name, const ZCaptionRef& caption,
                         uint8_t& value, const ZString& help);
  // The list's switches refresh at once; "Auto-open" takes effect at the next refresh.
  void OnToggle(ZToolButtonPayload* payload);
  // Writes the switches into the toggles' shown states (after a state was loaded).
  void ShowSwitches();
  void OnTreeSelectionChanged(ZControlEventPayload* payload);
  void OnSearchChanged(ZControlEventPayload* payload);
  void OnListSelectionChanged(ZControlEventPayload* payload);
  void OnListActivated(ZControlEventPayload* payload);
  // The selected row's preset; null without a valid selection.
  ZXMLItem* SelectedPreset() const noexcept;
  // Selects the row with notification, then loads it.
  void SelectAndLoad(int32_t row);
  // Saves and refreshes after a change of one preset's labels.
  void SaveAndRefresh();
  // The names changed by a refresh are saved here, after the refresh returned.
  void SaveRenamedPresets(ZControlEventPayload* payload);
  void UpdateButtons(bool anyPreset);
  // The folder of the tree's selection, falling back to the root (selected then).
  ZPresetFolderItem& CurrentFolder();
  // UpdateFolderCaptions, noting the presets the query matches.
  void CaptionFolders(ZPresetFolderItem& item, const ZSearchQuery* query, PresetSet* matched);
  // Whether the query matches the preset's name and information.
  bool Matches(const ZSearchQuery& query, const ZXMLItem& preset) const;
  // The user data folder the backup buttons work in.
  static ZString UserFolder();

  ZPresetManager& manager_;
  uint8_t namesFlag_ = 0;
  ZPresetFolderItem* rootFolder_ = nullptr;  // owned by the tree
  ZPresetTreeList* tree_ = nullptr;          // children: the window owns them
  ZPresetFolderItem* selectedFolder_ = nullptr;
  ZSplitter* splitter_ = nullptr;
  ZPresetListBox* list_ = nullptr;
  ZEdit* info_ = nullptr;
  ZEdit* search_ = nullptr;
  ZXMLItem* pendingPreset_ = nullptr;
  // The database generation the tree's items point into.
  uint32_t treeGeneration_ = 0;
  // The presets the captions' walk found matching, for the query it was made with (the
  // refresh's own), so that the list does not match them again.
  PresetSet searchMatches_;
  const ZSearchQuery* matchesFor_ = nullptr;
  bool plainView_ = false;
  bool renamesUnsaved_ = false;
  bool saveErrorShown_ = false;
  ZControlEvent saveEvent_;
};
