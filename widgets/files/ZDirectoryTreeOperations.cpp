// The directory tree's buttons: folder creation, renaming and deletion, the shortcut column,
// the Drives menu and the favourite folders.

#include <algorithm>

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZPath.h"
#include "core/ZStringFormatter.h"
#include "core/ZSystemFolders.h"
#include "gui/ZButtonBase.h"
#include "gui/ZMarkupText.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZFile.h"
#include "io/ZXMLItem.h"
#include "values/ZRichText.h"
#include "widgets/dialogs/ZEditDialog.h"
#include "widgets/dialogs/ZMessageDialog.h"
#include "widgets/files/ZDirectoryTree.h"
#include "widgets/files/ZFavouritesFile.h"
#include "widgets/menus/ZMenu.h"

namespace {


const ZString kFavouritesRoot("FavouritePaths");
const ZString kPathItem("Path");

struct Shortcut {
  const char* label;
  int32_t folderId;  // above the last id: the empty path
};
constexpr Shortcut kShortcuts[] = {{"Root", 22},     {"Home", kFolderProfile},
                                   {"Desktop", kFolderDesktop},
                                   {"Documents", kFolderDocuments},
                                   {"Downloads", kFolderDownloads}};

ZString TrimmedFolderName(ZString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

ZCaptionRef FolderCaption(const ZString& text) {
  return ZCaptionRef::FromString(text, ZDirectoryTree::kCaptionFlags);
}

ZString FormatFolderText(const char* format, const ZString& value) {
  return ZStringFormatter(ZString::FromUtf8(format)).AppendString(value).GetOutput();
}

void ShowFolderError(ZControl* parent, const ZException& error) {
  ZMessageDialog::ShowError(parent, FolderCaption(error.GetMessage()));
}

}  // namespace

ZString ZDirectoryTree::FavouritesFile() const {
  if (!favouritesPath.IsEmpty()) return favouritesPath;
  return ZFavouritesFile::UserFile("FavouritePaths.xml");
}

void ZDirectoryTree::CreateButtons(ZLayout* layout, bool flat) {
  ZLayout* bar = layout != nullptr ? layout : new ZSideLayout(*this, ZSideLayout::kBottom);
  using Handler = void (ZDirectoryTree::*)(ZClickEventPayload*);
  const struct {
    const char* id;
    const char* caption;
    Handler handler;
  } operations[] = {{"create", "Create", &ZDirectoryTree::OnCreateClicked},
                    {"rename", "Rename", &ZDirectoryTree::OnRenameClicked},
                    {"delete", "Delete", &ZDirectoryTree::OnDeleteClicked}};
  for (const auto& operation : operations) {
    auto* button = new ZButton(this, ZString::FromUtf8(operation.id),
                               FolderCaption(ZString::FromUtf8(operation.caption)),
                               ZClickHandler(this, operation.handler));
    button->SetButtonLook(!flat);
    button->SetFlag(ZControlFlag::TabStop, false);
    bar->Attach(*button);
  }
  if (Root() == nullptr || !Root()->rootPath.IsEmpty()) return;

  shortcutPaths.Free();
  shortcutButtons.clear();
  auto* column = new ZSideLayout(*this, ZSideLayout::kLeft);
  for (const Shortcut& shortcut : kShortcuts) {
    shortcutPaths.Add(shortcut.folderId >= kFolderCount ? ZString()
                                                         : GetShellFolderPath(shortcut.folderId));
    const ZString label = ZString::FromUtf8(shortcut.label);
    auto* button = new ZButton(this, label, FolderCaption(label),
                               ZClickHandler(this, &ZDirectoryTree::OnShortcutClicked));
    button->SetButtonLook(!flat);
    shortcutButtons.push_back(button);
    column->Attach(*button);
  }
  const struct {
    const char* label;
    int32_t icon;
    Handler handler;
    uint32_t colorize;
  } menus[] = {{"Drives", 44, &ZDirectoryTree::OnDrivesClicked, 0xff007f1bu},
               {"Favourites", 109, &ZDirectoryTree::OnFavouritesClicked, 0xff7f0000u}};
  for (const auto& menu : menus) {
    const ZString label = ZString::FromUtf8(menu.label);
    ZCaptionRef caption = FolderCaption(label);
    caption.Modify().SetStdIcon(menu.icon);
    caption.Modify().Position = ZCaption::kImageAbove;
    auto* button = new ZButton(this, label, caption, ZClickHandler(this, menu.handler));
    button->SetButtonLook(!flat);
    button->colour = menu.colorize;
    column->Attach(*button);
  }
}

void ZDirectoryTree::OnCreateClicked(ZClickEventPayload*) {
  ZString name;
  if (!ZEditDialog::Edit(this, ZString("Enter new directory name"), name, true)) return;
  name = TrimmedFolderName(name);
  ZDirectoryNode* parent = Selection() != nullptr ? Selection() : Root();
  if (parent == nullptr) return;
  const ZString path = CombinePath(parent->GetPath(), name);
  try {
    // Only names below the parent: "Mix/Stems" makes two levels, ".." leads nowhere.
    ZStringArray parts;
    name.Split(u'/', parts, ZString());
    ZString checked = parent->GetPath();
    for (int32_t i = 0; i < parts.Count(); ++i) checked = CombinePathChecked(checked, parts[i]);
    if (!name.IsEmpty()) CreatePath(checked);
  } catch (const ZException& error) {
    ShowFolderError(this, error);
  }
  parent->Forget();
  parent->scanFlags = static_cast<uint8_t>(parent->scanFlags & ~(ZDirectoryNode::kProbed |
                                                                  ZDirectoryNode::kNoSubfolder));
  RebuildRows();
  SelectPath(path, true);
  InvalidateArea(ZRect{});
}

void ZDirectoryTree::OnRenameClicked(ZClickEventPayload*) {
  ZDirectoryNode* node = Selection();
  if (node == nullptr) return;
  ZString name = node->isFullPath || node == Root() ? ZFile::GetFileName(node->GetPath())
                                                    : node->name;
  if (!ZEditDialog::Edit(this, FormatFolderText("Rename directory \"{0}\" to", name), name, true)) return;
  name = TrimmedFolderName(name);
  const ZString oldPath = node->GetPath();
  try {
    const ZString newPath = CombinePathChecked(ExtractDirectory(oldPath), name);
    ZFile::RenameFile(oldPath, newPath);
    if (node == Root()) {
      node->name = node->rootPath = newPath;
    } else if (node->isFullPath) {
      node->name = newPath;
      node->displayText = name;
    } else {
      node->name = node->displayText = name;
    }
  } catch (const ZException& error) {
    ShowFolderError(this, error);
  }
  InvalidateArea(ZRect{});
  PostListEvent(changedEvent);
}

ZString ZDirectoryTree::DeleteQuestion(const ZString& name) {
  return FormatFolderText(
      "Are you sure you want to delete directory<p><p singleline=1><cred>{0}</cred><p><p>and all "
      "subdirectories?",
      EscapeMarkupText(name));
}

void ZDirectoryTree::OnDeleteClicked(ZClickEventPayload*) {
  ZDirectoryNode* node = Selection();
  if (node == nullptr) return;
  const ZCaptionRef question =
      ZCaptionRef::FromControl(ZRichText::FromMarkup(DeleteQuestion(node->name)));
  if (!ZMessageDialog::AskQuestion(this, question, false)) return;
  try {
    ZFile::DeleteFolderRecursive(node->GetPath());
  } catch (const ZException& error) {
    ShowFolderError(this, error);
    return;
  }
  DeleteNode(node, false);
  InvalidateArea(ZRect{});
  PostListEvent(changedEvent);
}

void ZDirectoryTree::OnShortcutClicked(ZClickEventPayload* payload) {
  const auto found = std::find(shortcutButtons.begin(), shortcutButtons.end(),
                               payload != nullptr ? payload->control : nullptr);
  if (found == shortcutButtons.end()) return;
  SetRootPath(shortcutPaths[static_cast<int32_t>(found - shortcutButtons.begin())], true, true);
}

int32_t ZDirectoryTree::RunPopupMenu(std::unique_ptr<ZMenu> menu) {
  popupMenu = std::move(menu);
  if (popupMenu->ShowModal() != ZMenu::kChosen) return -1;
  return popupMenu->chosenCommand;
}

void ZDirectoryTree::OnDrivesClicked(ZClickEventPayload*) {
  menuPaths.Free();
  ZFile::GetDrives(menuPaths);
  if (menuPaths.Count() == 0) return;
  auto menu = std::make_unique<ZMenu>(this);
  for (int32_t i = 0; i < menuPaths.Count(); ++i) {
    menu->AddItem(ZMenuItem::InitText(menuPaths[i], 44, i, false));
  }
  OnDriveChosen(RunPopupMenu(std::move(menu)));
}

void ZDirectoryTree::OnDriveChosen(int32_t command) {
  if (command < 0 || command >= menuPaths.Count()) return;
  SetRootPath(menuPaths[command], true, true);
}

void ZDirectoryTree::ReadFavourites(const ZXMLItem& document, ZStringArray& out) {
  for (ZXMLItem* item = document.FirstSubItem(); item != nullptr; item = item->NextSibling()) {
    if (item->GetName() == kPathItem) out.Add(item->GetValue().ToString());
  }
}

void ZDirectoryTree::OnFavouritesClicked(ZClickEventPayload*) {
  ZXMLItem document;
  try {
    ZFavouritesFile::Load(FavouritesFile(), kFavouritesRoot, document, true);
  } catch (const ZException&) {
    document.Clear();
  }
  menuPaths.Free();
  ReadFavourites(document, menuPaths);
  menuPaths.Sort();
  auto menu = std::make_unique<ZMenu>(this);
  for (int32_t i = 0; i < menuPaths.Count(); ++i) {
    menu->AddItem(ZMenuItem::InitText(menuPaths[i], 42, i, false));
  }
  if (menuPaths.Count() > 0) menu->AddSeparator();
  menu->AddItem(ZMenuItem::InitText(ZString("Add selected directory to favourites"), 12,
                                    kAddFavourite, false));
  menu->AddItem(ZMenuItem::InitText(ZString("Remove selected directory from favourites"), 13,
                                    kRemoveFavourite, false));
  OnFavouriteChosen(RunPopupMenu(std::move(menu)));
}

bool ZDirectoryTree::RemoveFavourite(const ZString& path) {
  ZXMLItem document;
  ZFavouritesFile::Load(FavouritesFile(), kFavouritesRoot, document, false);
  for (ZXMLItem* item = document.FirstSubItem(); item != nullptr; item = item->NextSibling()) {
    if (item->GetName() == kPathItem && item->GetValue().ToString() == path) {
      document.RemoveSubItem(item, false);
      ZFavouritesFile::Save(FavouritesFile(), document);
      return true;
    }
  }
  return false;
}

void ZDirectoryTree::OnFavouriteChosen(int32_t command) {
  if (command < 0) return;
  const ZString current = GetPath(Selection());
  try {
    if (command == kRemoveFavourite) {
      if (!RemoveFavourite(current)) {
        ZMessageDialog::ShowInformation(
            this, FolderCaption(FormatFolderText("Directory '{0}' is not present in the Favourites.", current)));
      }
      return;
    }
    if (command == kAddFavourite) {
      for (int32_t i = 0; i < menuPaths.Count(); ++i) {
        if (menuPaths[i] == current) {
          ZMessageDialog::ShowInformation(
              this, FolderCaption(FormatFolderText("Directory '{0}' already is in the Favourites.", current)));
          return;
        }
      }
      // A file that exists but cannot be read is reported and left alone.
      ZXMLItem document;
      ZFavouritesFile::Load(FavouritesFile(), kFavouritesRoot, document, true);
      document.AddSubItem(kPathItem)->Value() = ZVariant(current);
      ZFavouritesFile::Save(FavouritesFile(), document);
      return;
    }
    if (command >= menuPaths.Count()) return;
    const ZString path = menuPaths[command];
    if (DirectoryExists(path)) {
      SetRootPath(ZString(), true, true);
      SelectPath(path, true);
      return;
    }
    const ZString question = FormatFolderText(
        "Directory '{0}' doesn't exist. Do you want to remove it from the favourites?", path);
    if (ZMessageDialog::AskQuestion(this, FolderCaption(question), true)) RemoveFavourite(path);
  } catch (const ZException& error) {
    ShowFolderError(this, error);
  }
}
