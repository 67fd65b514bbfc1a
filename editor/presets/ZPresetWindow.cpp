// The Presets window's construction, its saved state, the selection of a given preset, the
// manager's open-or-close of the window and the error policy of its operations.

#include "editor/presets/ZPresetWindow.h"

#include <memory>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "core/ZSystemFolders.h"
#include "editor/presets/ZPresetListBox.h"
#include "editor/presets/ZPresetTreeList.h"
#include "gui/ZButtonBase.h"
#include "gui/ZToolButton.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZXMLItem.h"
#include "plugin/presets/ZPresetFolderNode.h"
#include "plugin/presets/ZPresetKeys.h"
#include "plugin/presets/ZPresetManager.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZSplitter.h"
#include "widgets/dialogs/ZMessageDialog.h"
#include "widgets/presets/ZPresetBar.h"

using namespace detail;

namespace {

constexpr int32_t kTextCaptionFlags = 24;
constexpr int32_t kHeartIconNumber = 109;
constexpr int32_t kRandomIcon = 112;
constexpr int32_t kPreviousIcon = 9;
constexpr int32_t kNextIcon = 8;
constexpr uint32_t kSearchColour = 0xFF7F0000u;
constexpr int32_t kSearchTextColour = 2;

ZString WindowText(const char* text) { return ZString::FromUtf8(text); }
ZCaptionRef TextCaption(const char* text) { return ZCaptionRef::FromText(text, kTextCaptionFlags); }

// A help text that names the maker: the product's one vendor name.
ZString VendorHelp(const char* format) {
  return ZStringFormatter(ZString::FromUtf8(format)).AppendString(ZString::FromUtf8(kVendorName)).GetOutput();
}

// The window's parent is the GUI root of the asking control; its owner the control's window.
ZControl* PresetWindowParent(ZControl* parent) {
  if (parent == nullptr) return nullptr;
  ZControl* root = parent->GuiRoot();
  return root != nullptr ? root : parent;
}

ZControl* WindowOwner(ZControl* parent) {
  if (parent == nullptr || parent->HasFlag(ZControlFlag::CreatesWindows)) return nullptr;
  return parent->window;
}

ZString WindowId(const ZPresetManager& manager) {
  ZString id("Presets_");
  id.Append(manager.GetBaseName());
  return id;
}

// The first "preset" in pre-order below the root, or null.
const ZXMLItem* FirstPreset(const ZXMLItem& item) {
  for (const ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    if (IsPreset(*sub)) return sub;
    if (const ZXMLItem* found = FirstPreset(*sub)) return found;
  }
  return nullptr;
}

struct ButtonSpec {
  ZButton** slot;
  const char* id;
  const char* caption;
  void (ZPresetWindow::*handler)(ZClickEventPayload*);
  const char* help;
};

void AddButtonRow(ZPresetWindow& window, ZControl& owner, std::initializer_list<ButtonSpec> buttons) {
  auto* row = new ZSideLayout(owner, ZSideLayout::kBottom);  // in the owner's layouts
  for (const ButtonSpec& spec : buttons) {
    if (spec.slot == nullptr) continue;
    auto* button = new ZButton(&owner, WindowText(spec.id), TextCaption(spec.caption),  // a child
                               spec.handler != nullptr ? ZClickHandler(&window, spec.handler)
                                                       : ZClickHandler());
    button->SetFlag(ZControlFlag::TabStop, false);
    button->SetHelpText(WindowText(spec.help));
    row->Attach(*button);
    *spec.slot = button;
  }
}

ZToolButton& AddToolButton(ZControl& owner, const char* name, const ZCaptionRef& caption,
                           const ZString& help) {
  auto button = std::make_unique<ZToolButton>(WindowText(name), caption, false, nullptr);
  button->helpText = help;
  ZToolButton& added = *button;
  owner.AddSubObject(std::move(button));
  return added;
}

ZCaptionRef IconCaption(int32_t number) { return ZCaptionRef::FromIcon(number, ZCaption::kImageLeft); }

}  // namespace

ZPresetWindow::ZPresetWindow(ZPresetManager& manager, ZControl* parent)
    : ZControl(PresetWindowParent(parent), WindowId(manager)), manager_(manager) {
  InitAsWindow(WindowOwner(parent), manager.DefaultCaption, false, {0, 0}, {0, 0}, false);
  SetFlag(ZControlFlag::SaveSubControlState, true);
  manager_.LoadPresets();
  SetHelpText(WindowText("<name>Preset management window</name> provides management for your presets."));
  saveEvent_.AddListener(this, &ZPresetWindow::SaveRenamedPresets);

  AddToolButton(*this, "Backup", TextCaption("Backup"),
                VendorHelp("<name>Backup</name> button lets you backup presets for all {0} software "
                           "into a single file, so you can transfer it to a different machine and "
                           "restore the presets there for example."))
      .clickEvent.AddListener(this, &ZPresetWindow::BackupAllPresets);
  AddToolButton(*this, "Restore", TextCaption("Restore from backup"),
                VendorHelp("<name>Restore from backup</name> button lets you restore presets for "
                           "all {0} software from a single file created by the "
                           "<reference>Backup</reference> button."))
      .clickEvent.AddListener(this, &ZPresetWindow::RestoreAllPresets);

  ZXMLItem& database = manager_.GetDatabase();
  treeGeneration_ = manager_.GetGeneration();
  auto root = std::make_unique<ZPresetFolderItem>();
  ZPresetFolderNode nodes;
  nodes.Build(database);
  root->AddChildren(nodes);
  root->folder = &database;
  const ZXMLItem* first = FirstPreset(database);
  namesFlag_ = first != nullptr && first->Attributes().Find(kPresetName) != nullptr ? 1 : 0;
  autoOpen = database.CountSubItemsRecursive(kFolderElement) >= kAutoOpenFolders ? 1 : 0;

  splitter_ = new ZSplitter(this, ZString("splitter"), false);  // a child
  splitter_->SetGridSize(2, 1);
  SetPrimaryChild(splitter_);
  tree_ = new ZPresetTreeList(splitter_, ZString("tree"), *this);  // a child of the splitter
  rootFolder_ = root.release();  // the tree owns its root
  BuildTreePane();
  BuildListPane();
  splitter_->SetCell(0, 0, tree_);
  splitter_->SetCell(1, 0, list_);
  BuildBottomRows();

  ZPresetManager::PresetList presets;
  ZPresetManager::CollectPresets(database, presets, false);
  const int32_t current = ZPresetManager::FindPresetIndex(database, presets, manager_.GetIdentity().ID);
  if (current >= 0) {
    pendingPreset_ = presets[static_cast<size_t>(current)];
    SelectPreset(*pendingPreset_);
  }
}

ZPresetWindow::~ZPresetWindow() = default;

void ZPresetWindow::BuildTreePane() {
  tree_->SetCaption(WindowText("Folders"), kNormalCaption);
  tree_->changedEvent.AddListener(this, &ZPresetWindow::OnTreeSelectionChanged);
  tree_->layoutRatio.x = 1;
  tree_->SetTreeFlag(ZTreeControl::kOpenOnSelect, autoOpen != 0);
  tree_->SetFlag(ZControlFlag::EnableSaveState, true);
  tree_->SetHelpText(WindowText(
      "<name>Folders tree</name> lets you organize your presets into any number of folders. Use "
      "the buttons at the bottom of the window to create, rename or delete sub-folders. Note that "
      "these are not actual files & folders on disk, but are records in the preset database."));
  tree_->SetRootItem(rootFolder_);
  if (autoOpen != 0) {
    tree_->SetChildrenOpen(rootFolder_, false);
    tree_->RebuildRows();
  }

  AddToggle(*tree_, "AutoOpen", TextCaption("Auto-open"), autoOpen,
            WindowText("<name>Auto-open</name> switch makes the tree automatically open selected items, "
                 "so that all sub-folders are visible, whenever you select one. This makes it "
                 "easier to browse through large structures containing many folders. The switch "
                 "also makes the browser show all presets available in the selected folder "
                 "including all sub-folders (except when you select the root folder)."));
  AddToolButton(*tree_, "OpenAll", TextCaption("Open all"),
                WindowText("<name>Open all</name> button expands the whole tree, so you can see all of "
                     "the folders. This may be handy when editing large preset structures."))
      .clickEvent.AddListener(this, &ZPresetWindow::OpenAllFolders);
  AddToolButton(*tree_, "CloseAll", TextCaption("Close all"),
                WindowText("<name>Close all</name> button collapses the whole tree except for the root "
                     "folder. This may be handy when editing large preset structures."))
      .clickEvent.AddListener(this, &ZPresetWindow::CloseAllFolders);

  AddButtonRow(*this, *tree_,
               {{&exportButton, "export", "Export", &ZPresetWindow::ExportFolder,
                 "<name><img icon=export> Export</name> button lets you export the selected folder "
                 "including all presets and sub-folders into a file, which you can then transfer "
                 "to any computer. Or just use as a back-up."},
                {&importButton, "import", "Import", &ZPresetWindow::ImportIntoFolder,
                 "<name><img icon=import> Import</name> button lets you import a file containing "
                 "presets and sub-folders and add it to the selected folder. The importer will ask "
                 "you whether to destroy the original contents, so that the new presets replace "
                 "previous ones, or to keep both."}});
  AddButtonRow(*this, *tree_,
               {{&folderAdd, "add", "Add", &ZPresetWindow::AddFolder,
                 "<name>Add</name> button creates a new folder in the tree"},
                {&folderRename, "rename", "Rename", &ZPresetWindow::RenameFolder,
                 "<name>Rename</name> button lets you rename the selected folder."},
                {&folderDelete, "delete", "Delete", &ZPresetWindow::DeleteFolder,
                 "<name>Delete</name> button deletes the folder including all the presets and "
                 "subfolders in it."}});
}

void ZPresetWindow::BuildListPane() {
  list_ = new ZPresetListBox(splitter_, ZString("listbox"), *this);  // a child of the splitter
  list_->SetCaption(WindowText("Presets"), kNormalCaption);
  list_->minClientSize = {150, 300};
  list_->changedEvent.AddListener(this, &ZPresetWindow::OnListSelectionChanged);
  list_->activatedEvent.AddListener(this, &ZPresetWindow::OnListActivated);
  list_->movedEvent.AddListener(this, &ZPresetWindow::MovePresetInList);
  list_->SetFlag(ZControlFlag::EnableSaveState, true);
  list_->SetHelpText(WindowText(
      "<name>Presets list</name> contains all presets available in the selected folder. "
      "<control>Double-click</control> on a preset or use <control>Load</control> button to load "
      "a preset. Use the buttons at the bottom of the list to perform additional changes. Please "
      "note that these are not actual files & folders on disk, but are records in the preset "
      "database."));
  list_->SetFocus();

  if (namesFlag_ != 0) {
    favouriteButton = &AddToolButton(
        *list_, "Favourite", IconCaption(kHeartIconNumber),
        WindowText("<name><img icon=heartfull> Favourite</name> button toggles the 'favourite' indicator "
             "for the selected preset."));
    favouriteButton->clickEvent.AddListener(this, &ZPresetWindow::ToggleFavourite);
    ZCaptionRef show = TextCaption("Show");
    show.Modify().SetStdIcon(kHeartIconNumber);
    show.Modify().Position = ZCaption::kImageLeft;
    AddToggle(*list_, "ShowFavourite", show, favouritesOnly,
              WindowText("<name><img icon=heartfull> Show</name> button shows only the favourite presets "
                   "and hides the others."))
        .options2 |= ZToolButton::kSpacerFollows;
    AddToggle(*list_, "Sort", TextCaption("Sort"), sorted,
              WindowText("<name><img icon=rotate> Sort</name> button shows the presets sorted "
                   "alphabetically."))
        .options2 |= ZToolButton::kSpacerFollows;
  }
  randomButton = &AddToolButton(
      *list_, "RandomPreset", IconCaption(kRandomIcon),
      WindowText("<name><img icon=randomize> Random</name> button selects and loads a random preset from "
           "the current folder. This way you can quickly browse the presets in the folder in a "
           "completely random order."));
  randomButton->clickEvent.AddListener(this, &ZPresetWindow::SelectRandom);
  previousButton = &AddToolButton(
      *list_, "Previous", IconCaption(kPreviousIcon),
      WindowText("<name><img icon=lefttriangle> Previous</name> button selects and loads the previous "
           "preset from the current folder."));
  previousButton->clickEvent.AddListener(this, &ZPresetWindow::SelectPrevious);
  nextButton = &AddToolButton(
      *list_, "Next", IconCaption(kNextIcon),
      WindowText("<name><img icon=righttriangle> Next</name> button selects and loads the next preset "
           "from the current folder."));
  nextButton->clickEvent.AddListener(this, &ZPresetWindow::SelectNext);

  AddButtonRow(*this, *list_,
               {{&submitButton, "OnlinePresetExchange", "Submit preset", &ZPresetWindow::SubmitPreset,
                 "<name><img icon=network> Submit preset</name> button submits the selected preset "
                 "to the online exchange servers and retrieves all the presets currently in the "
                 "database. This feature serves as an online database of presets available for "
                 "all the user community. Please do not submit garbage presets."},
                {&downloadButton, "OnlinePresetExchange", "Download presets", &ZPresetWindow::DownloadPresets,
                 "<name><img icon=network> Download presets</name> button retrieves all the presets "
                 "currently in the database. This feature serves as an online database of presets "
                 "available for all the user community. Please consider participating by "
                 "submitting your presets as well."}});
  // Nothing in this product talks to an exchange server.
  submitButton->SetVisible(false);
  downloadButton->SetVisible(false);
  AddButtonRow(*this, *list_,
               {{&loadButton, "load", "Load", &ZPresetWindow::LoadSelected,
                 "<name>Load</name> button loads the specified preset. Please note that you can do "
                 "the same thing by double-clicking the preset itself or pressing the Enter key."},
                {&presetAdd, "add", "Add", &ZPresetWindow::AddPreset,
                 "<name>Add</name> button creates a new preset using the current settings."},
                {namesFlag_ != 0 ? &presetRename : nullptr, "rename", "Rename", &ZPresetWindow::RenamePreset,
                 "<name>Rename</name> button lets you rename the selected preset."},
                {&replaceButton, "replace", "Replace", &ZPresetWindow::ReplacePreset,
                 "<name><img icon=replace> Replace</name> button replaces the selected preset by "
                 "one with current settings."},
                {&presetDelete, "delete", "Delete", &ZPresetWindow::DeletePreset,
                 "<name>Delete</name> button deletes the selected preset."}});
}

void ZPresetWindow::BuildBottomRows() {
  AttachCloseButton(ZCaptionRef());
  if (namesFlag_ == 0) return;

  new ZSideLayout(*this, ZSideLayout::kBottom);  // in the window's layouts
  search_ = new ZEdit(this, ZString("Search"), ZString(), false);  // a child
  AddLabel(*this, TextCaption("Search"), *search_);
  search_->layoutRatio.x = 100;
  search_->layoutBorder.y = 8;
  search_->colour = kSearchColour;
  search_->textColorIndex = kSearchTextColour;
  search_->changeEvents[0].AddListener(this, &ZPresetWindow::OnSearchChanged);
  search_->SetHelpText(WindowText("<name>Search</name> filters the list of available presets to those "
                            "containing the keywords in name or information."));
  clearButton = new ZButton(this, ZString("Clear"), TextCaption("Clear"),
                             ZClickHandler(this, &ZPresetWindow::ClearSearch));  // a child
  clearButton->layoutRatio.x = 0;
  clearButton->SetHelpText(WindowText("<name>Clear</name> button deletes all text in the search field."));
  layouts.back()->Attach(*clearButton);

  auto* row = new ZSideLayout(*this, ZSideLayout::kBottom);  // in the window's layouts
  info_ = new ZEdit(this, ZString("info"), ZString(), false);  // a child
  info_->SetMultiLine(true);
  info_->SetReadOnly(true);
  info_->SetCaption(WindowText("Preset information"), kNormalCaption);
  info_->SetFlag(ZControlFlag::Collapsable, true);
  info_->SetCollapsedState(true);
  info_->minClientSize.y = 80;
  info_->layoutRatio.y = 100;
  info_->SetHelpText(WindowText("<name>Preset information</name> field contains optional information "
                          "about the preset, which you can edit when creating or renaming the "
                          "preset."));
  row->Attach(*info_);
  editInfoButton = &AddToolButton(*info_, "Edit", TextCaption("Edit"), ZString());
  editInfoButton->clickEvent.AddListener(this, &ZPresetWindow::EditPresetInfo);
}

ZToolButton& ZPresetWindow::AddToggle(ZControl& owner, const char* name, const ZCaptionRef& caption,
                                      uint8_t& value, const ZString& help) {
  ZToolButton& toggle = AddToolButton(owner, name, caption, help);
  toggle.options |= ZToolButton::kSwitchable;
  toggle.flags |= ZToolButton::kSaveState;
  toggle.toggleState = &value;
  toggle.checked.Set(value != 0);
  toggle.clickEvent.AddListener(this, &ZPresetWindow::OnToggle);
  return toggle;
}

void ZPresetWindow::OnToggle(ZToolButtonPayload* payload) {
  if (payload == nullptr || payload->toolButton == nullptr) return;
  ZToolButton& toggle = *payload->toolButton;
  *toggle.toggleState = toggle.checked.Get() ? 1 : 0;
  // "Auto-open" takes effect at the next refresh; the list switches show at once.
  if (toggle.toggleState == &autoOpen) return OnAutoOpenChanged();
  Refresh();
}

void ZPresetWindow::ShowSwitches() {
  for (ZControl* owner : {static_cast<ZControl*>(tree_), static_cast<ZControl*>(list_)}) {
    for (const auto& button : owner->subObjects) {
      if (button->toggleState != nullptr) button->checked.Set(*button->toggleState != 0);
    }
  }
}

void ZPresetWindow::OnTreeSelectionChanged(ZControlEventPayload*) { Refresh(); }
void ZPresetWindow::OnSearchChanged(ZControlEventPayload*) { Refresh(); }
void ZPresetWindow::OnListSelectionChanged(ZControlEventPayload*) { ShowPresetInfo(); }

// --- Control operations ---

void ZPresetWindow::ApplyStyle() {
  ZControl::ApplyStyle();
  Refresh();
}

void ZPresetWindow::InvalidateArea(const ZRect&) { Refresh(); }

void ZPresetWindow::LoadControlState(ZXMLItem& state) {
  list_->SetFlag(ZControlFlag::EnableSaveState, false);
  ZControl::LoadControlState(state);
  list_->SetFlag(ZControlFlag::EnableSaveState, true);
  ShowSwitches();
  Refresh();
  tree_->SetFlag(ZControlFlag::EnableSaveState, false);
  ZControl::LoadControlState(state);
  tree_->SetFlag(ZControlFlag::EnableSaveState, true);
  ShowSwitches();
  if (ZXMLItem* pending = pendingPreset_) {
    pendingPreset_ = nullptr;
    SelectPreset(*pending);
  }
}

void ZPresetWindow::SelectPreset(ZXMLItem& preset) {
  ZXMLItem* folder = preset.Parent();
  while (folder != nullptr && !IsFolder(*folder) && folder->Parent() != nullptr) folder = folder->Parent();
  ZPresetFolderItem* item = folder != nullptr ? FindFolderItem(*rootFolder_, *folder) : nullptr;
  if (item == nullptr) item = rootFolder_;
  tree_->SelectItem(*item);
  tree_->Invalidate();
  Refresh();
  for (int32_t i = 0; i < list_->GetCount(); ++i) {
    if (list_->GetPreset(i) == &preset) {
      list_->SetSelection(i, false);
      break;
    }
  }
}

// --- The manager's window ---

ZPresetWindow* ZPresetWindow::ShowPresetsWindow(ZPresetManager& manager, ZControl& parent,
                                                bool showFree) {
  if (ZControl* held = manager.GetPresetsWindow();
      held != nullptr && held->size.x != 0 && held->size.y != 0 && held->IsVisibleInTree()) {
    manager.DeletePresetsWindow();
    return nullptr;
  }
  auto made = std::make_unique<ZPresetWindow>(manager, &parent);
  ZPresetWindow& window = *made;
  manager.HoldPresetsWindow(
      ZPresetManager::WindowHolder(made.release(), +[](ZControl* control) { delete control; }));
  if (showFree || (parent.window != nullptr && parent.window->IsFreeWindow())) {
    window.ShowWindow();
  } else {
    window.OpenWindow();
  }
  return &window;
}

void ZPresetWindow::InstallPresetsWindow() noexcept {
  ZPresetBar::InstallWindowToggle(+[](ZPresetManager& manager, ZControl& parent, bool showFree) -> ZControl* {
    return ShowPresetsWindow(manager, parent, showFree);
  });
}

// --- Errors ---

void ZPresetWindow::RunProtected(const std::function<void()>& work, bool reload) {
  try {
    work();
  } catch (const ZException& error) {
    ZMessageDialog::ShowError(this, ZCaptionRef::FromString(error.GetMessage(), 0));
    if (!reload) return;
    manager_.ReloadPresets();
    RebuildTree();
  }
}
