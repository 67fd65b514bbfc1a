#include "widgets/files/ZFileListBox.h"

#include <memory>

#include "core/ZException.h"
#include "core/ZPath.h"
#include "core/ZStringFormatter.h"
#include "gui/ZButtonBase.h"
#include "gui/ZMarkupText.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZFile.h"
#include "io/ZFileTypeList.h"
#include "values/ZRichText.h"
#include "widgets/dialogs/ZEditDialog.h"
#include "widgets/dialogs/ZMessageDialog.h"
#include "widgets/files/ZFileIcons.h"

namespace {

ZString FormatName(const char* format, const ZString& value) {
  return ZStringFormatter(ZString::FromUtf8(format)).AppendString(value).GetOutput();
}

ZString Trimmed(ZString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

}  // namespace

ZFileListBox::ZFileListBox(ZControl* parent, const ZString& id, bool directories, bool icons)
    : ZListBox(parent, id, new ZFileListEntries(), true),
      showDirectories(directories ? 1 : 0),
      showIcons(icons ? 1 : 0) {
  options |= kComputeColumnCount;
  if (icons && itemHeight <= kIconRowHeight - 1) itemHeight = kIconRowHeight;
}

ZFileListBox::~ZFileListBox() = default;

ZString ZFileListBox::SingleExtension(const ZFileTypeList* typeFilter) {
  if (typeFilter == nullptr) return {};
  int32_t total = 0;
  ZString first;
  for (int32_t i = 0; i < typeFilter->Count(); ++i) {
    const ZStringArray& extensions = (*typeFilter)[i].GetExtensions();
    if (extensions.Count() > 0 && total == 0) first = extensions[0];
    total += extensions.Count();
  }
  return total == 1 ? first : ZString();
}

ZString ZFileListBox::GetDisplayText(const ZFileListEntry& entry) const {
  if (entry.isDirectory != 0 || SingleExtension(filter).IsEmpty()) return entry.name;
  return GetFileTitle(entry.name);
}

void ZFileListBox::AppendListed(const ZString& folder, bool folders) {
  const bool titles = !folders && !SingleExtension(filter).IsEmpty();
  try {
    ZFile::DirectoryIterator listing(folder, folders, !folders, folders ? nullptr : filter);
    ZFile::DirectoryEntry found;
    while (listing.Next(found)) {
      ZBitmap* icon = nullptr;
      if (folders) {
        icon = ZFileIcons::GetFileIcon(CombinePath(folder, found.name));
      } else if (showIcons != 0) {
        // A listed file: its group alone picks the icon, no need to ask the disk again.
        icon = ZFileIcons::GetBuiltInIcon(ZFileIcons::GroupOf(found.name));
      }
      const ZString shown = titles ? GetFileTitle(found.name) : found.name;
      entries().Append(std::make_unique<ZFileListEntry>(found.name, shown, folders, icon));
      found = {};
    }
  } catch (const ZException&) {
    // An unreadable folder lists what was found so far.
  }
}

void ZFileListBox::Fill(const ZString& folder, const ZFileTypeList* typeFilter) {
  directory = folder;
  filter = typeFilter;
  entries().Clear();
  if (showDirectories != 0) AppendListed(folder, true);
  AppendListed(folder, false);
  entries().Sort();
  Actualise();
}

ZString ZFileListBox::GetSelectedName() const {
  const ZFileListEntry* entry = GetEntry(GetCurrentIndex());
  return entry != nullptr && entry->isDirectory == 0 ? entry->name : ZString();
}

ZString ZFileListBox::GetSelectedPath() const {
  const ZString name = GetSelectedName();
  return name.IsEmpty() ? ZString() : CombinePath(directory, name);
}

void ZFileListBox::CreateButtons(ZLayout* layout, bool flat) {
  ZLayout* bar = layout != nullptr ? layout : new ZSideLayout(*this, ZSideLayout::kBottom);
  using Handler = void (ZFileListBox::*)(ZClickEventPayload*);
  const struct {
    const char* id;
    const char* caption;
    Handler handler;
  } operations[] = {{"rename", "Rename", &ZFileListBox::RenameSelected},
                    {"delete", "Delete", &ZFileListBox::DeleteSelected}};
  for (const auto& operation : operations) {
    auto* button = new ZButton(this, ZString::FromUtf8(operation.id),
                               ZCaptionRef::FromString(ZString::FromUtf8(operation.caption),
                                                       ZFileListEntry::kCaptionFlags),
                               ZClickHandler(this, operation.handler));
    button->SetButtonLook(!flat);
    button->SetFlag(ZControlFlag::TabStop, false);
    bar->Attach(*button);
  }
}

ZString ZFileListBox::DeleteQuestion(const ZString& shown, bool isFolder) {
  return FormatName(isFolder ? "Are you sure you want to delete directory<p><p singleline=1>"
                               "<cred>{0}</cred><p><p>and all subdirectories?"
                             : "Are you sure you want to delete the file?<p><p singleline=1>"
                               "<cred>{0}</cred>",
                    EscapeMarkupText(shown));
}

// Both operations act on a file entry only; the dialogs run the GUI loop, so the entry is looked
// up again by name afterwards, in case a refill replaced it meanwhile.
void ZFileListBox::DeleteSelected(ZClickEventPayload*) {
  const ZString path = GetSelectedPath();
  if (path.IsEmpty()) return;
  const ZString name = GetSelectedName();
  const ZString folder = directory;
  const ZCaptionRef question = ZCaptionRef::FromControl(ZRichText::FromMarkup(
      DeleteQuestion(GetEntry(GetCurrentIndex())->displayText, DirectoryExists(path))));
  if (!ZMessageDialog::AskQuestion(this, question, false)) return;
  try {
    ZFile::DeleteFile(path);
    if (directory == folder) entries().RemoveAt(entries().FindExactName(name));
  } catch (const ZException& error) {
    ZMessageDialog::ShowError(this, ZCaptionRef::FromString(error.GetMessage(),
                                                            ZFileListEntry::kCaptionFlags));
  }
  Actualise();
  Invalidate();
}

void ZFileListBox::RenameSelected(ZClickEventPayload*) {
  const ZString oldPath = GetSelectedPath();
  if (oldPath.IsEmpty()) return;
  const ZString oldName = GetSelectedName();
  const ZString folder = directory;
  ZString text = GetEntry(GetCurrentIndex())->displayText;
  const ZString title =
      FormatName(DirectoryExists(oldPath) ? "Rename directory \"{0}\" to" : "Rename file \"{0}\" to",
                 text);
  if (!ZEditDialog::Edit(this, title, text, true)) return;
  try {
    // The name stays a plain name inside the folder: "..", "a/b" and the like are refused.
    const ZString typed = Trimmed(text);
    CombinePathChecked(folder, typed);
    const ZString extension = SingleExtension(filter);
    ZString newName = typed;
    if (!extension.IsEmpty()) {
      newName.Append(u'.');
      newName.Append(extension);
    }
    ZFile::RenameFile(oldPath, CombinePathChecked(folder, newName));
    const int32_t index = directory == folder ? entries().FindExactName(oldName) : -1;
    if (index >= 0) {
      ZFileListEntry& entry = *GetEntry(index);
      entry.name = newName;
      entry.displayText = GetDisplayText(entry);
      entry.UpdateCaption();
      entries().Sort();
      SelectItem(entries().FindName(newName), false);
    }
  } catch (const ZException& error) {
    ZMessageDialog::ShowError(this, ZCaptionRef::FromString(error.GetMessage(),
                                                            ZFileListEntry::kCaptionFlags));
  }
  Actualise();
  Invalidate();
}

bool ZFileListBox::OnDeleteKey() {
  DeleteSelected();
  return true;
}
