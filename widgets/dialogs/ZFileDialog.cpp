#include "widgets/dialogs/ZFileDialog.h"

#include <algorithm>

#include "core/ZPath.h"
#include "core/ZStringFormatter.h"
#include "gui/ZButtonBase.h"
#include "gui/ZLabel.h"
#include "gui/ZMarkupText.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZFile.h"
#include "io/ZXMLItem.h"
#include "values/ZRichText.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/controls/ZStatic.h"
#include "widgets/dialogs/ZMessageDialog.h"
#include "widgets/files/ZDirectoryTree.h"
#include "widgets/files/ZFileListBox.h"
#include "widgets/files/ZFileSelector.h"
#include "widgets/menus/ZMenu.h"

namespace {

constexpr int32_t kTextFlags = 24;
constexpr int32_t kMinVisibleRows = 16;
constexpr int32_t kFieldBorder = 4;
constexpr int32_t kLocateWidth = 50;

const ZString kSelectorState("Selector");
const ZString kCustomState("Custom");
const ZXMLKey kFilterIndex("filterindex");
const ZXMLKey kRootPath("RootPath");
const ZXMLKey kPath("Path");
const ZXMLKey kFileName("FileName");

ZString DialogId(const ZString& name) {
  ZString id("File_");
  id.Append(name);
  return id;
}

ZCaptionRef Caption(const char* text) { return ZCaptionRef::FromText(text, kTextFlags); }

bool EndsWithNoCase(const ZString& text, const ZString& end) {
  const int32_t at = text.Length() - end.Length();
  return at >= 0 && text.CompareNoCase(at, end, 0, end.Length()) == 0;
}

// An optional "-" and decimal digits; anything else gives fallback.
int32_t ParseIndex(const ZString& text, int32_t fallback) {
  int32_t i = text.Length() > 0 && text[0] == u'-' ? 1 : 0;
  if (i == text.Length()) return fallback;
  int64_t value = 0;
  for (; i < text.Length(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return fallback;
    value = std::min<int64_t>(value * 10 + (text[i] - u'0'), INT32_MAX);
  }
  return static_cast<int32_t>(text[0] == u'-' ? -value : value);
}

}  // namespace

const char* const ZFileDialog::kHelpText =
    "<name>File selection window</name> serves to select a file to save or load data. You can "
    "see a file selector in the middle of the window. The file selector contains a directory "
    "tree that you use to move across the file system. In many cases the range is limited to a "
    "sub-tree to maintain better organisation. Next to the tree you can see the list of files "
    "present in the selected directory. There is a splitter between both of them that you can "
    "use to change the width of both of the lists.";

ZFileDialog::ZFileDialog(ZControl& owner, const ZString& name, uint32_t saveFlag,
                         const ZString& title, const ZFileTypeList* filterList,
                         const ZString& rootFolder, uint32_t selectorFlags)
    : ZControl(owner.GuiRoot(), DialogId(name)), filters(filterList) {
  // A root that creates windows owns none of them.
  InitAsWindow(&owner, title, true, {0, 0}, {1, 1}, false);
  Build(saveFlag, rootFolder, selectorFlags);
}

ZFileDialog::~ZFileDialog() {
  resultEvent.DetachAll();
  filterMenu.reset();
}

void ZFileDialog::Build(uint32_t saveFlag, const ZString& rootFolder, uint32_t selectorFlags) {
  saveMode = (saveFlag & 1) != 0;
  minClientSize.x = kMinClientWidth;
  filterIndex = 0;
  SetFlag(ZControlFlag::SaveSubControlState, false);
  SetHelpText(ZString::FromUtf8(kHelpText));

  auto* top = new ZSideLayout(*this, ZSideLayout::kTop);  // in layouts
  pathField = new ZEdit(this, ZString("path"), ZString(), true);  // owned as child
  pathField->layoutBorder.y = kFieldBorder;
  pathField->onEnter.AddListener(this, &ZFileDialog::OnPathEntered);
  pathField->SetHelpText(ZString(
      "<name>Path</name> contains the current path. Write a different one and press Enter to "
      "jump into it."));
  ZLabel& label = AddLabel(*this, Caption("Path"), *pathField);
  label.layoutRatio = {0, 0};
  pathField->layoutRatio.x = 100;
  top->Attach(*pathField);
  if ((selectorFlags & kNoPathField) != 0) {
    pathField->SetVisible(false);
    label.SetVisible(false);
  } else {
    ZCaptionRef icon;
    icon.Modify().SetStdIcon(kLocateIcon);
    locateButton = new ZButton(this, ZString("locate"), icon,
                               ZClickHandler(this, &ZFileDialog::OnLocate));
    locateButton->layoutRatio.x = 0;
    locateButton->minClientSize.x = kLocateWidth;
    locateButton->SetHelpText(ZString(
        "<name><img icon=search> Locate</name> button shows the selected folder in system "
        "explorer/finder."));
    top->Attach(*locateButton);
  }

  selector = new ZFileSelector(this, ZString("fileselector"), rootFolder, nullptr,
                               static_cast<uint16_t>(selectorFlags));
  selector->SetMinVisibleRows(kMinVisibleRows);
  SetPrimaryChild(selector);
  selector->directoryEvent.AddListener(this, &ZFileDialog::OnDirectoryChanged);
  selector->fileList->changedEvent.AddListener(this, &ZFileDialog::OnFileSelected);
  selector->fileActivateEvent.AddListener(this, &ZFileDialog::OnFileActivated);

  ZStatic* nameLabel = nullptr;
  if (saveMode) {
    nameLabel = new ZStatic(this, ZString("filenamelabel"), Caption("Filename"), false);
    nameLabel->layoutRatio.x = 0;
    nameField = new ZEdit(this, ZString("filename"), ZString(), true);
    nameField->layoutBorder = {kFieldBorder, kFieldBorder};
    nameField->SetHelpText(ZString(
        "<name>Filename</name> contains the current filename into which to save data. It is "
        "modified automatically when you select an existing file or you can modify it "
        "manually."));
  }

  if (FilterCount() > 1) {
    filterButton = new ZButton(this, ZString("filter"), Caption("Filter"),
                               ZClickHandler(this, &ZFileDialog::OnFilterButton));
    filterButton->SetHelpText(ZString(
        "<name>Filter</name> button changes the current filter, which modifies the set of "
        "files shown in the file list based on their extension."));
    ApplyFilter();
  } else {
    ApplyFilter();
    selector->Refresh(ZString());
  }

  customPanel = new ZPanel(this, ZString("custom"), false);

  okButton = new ZButton(this, ZString("ok"), Caption("Ok"),
                         ZClickHandler(this, &ZFileDialog::OnOk));
  okButton->SetDefault();
  okButton->minClientSize.y = ZButton::kDialogButtonHeight;
  cancelButton = new ZButton(this, ZString("cancel"), ZButton::kCancel);
  cancelButton->minClientSize.y = ZButton::kDialogButtonHeight;

  // From the bottom edge upward.
  auto* buttons = new ZSideLayout(*this, ZSideLayout::kBottom);
  buttons->Attach(*okButton);
  buttons->Attach(*cancelButton);
  (new ZSideLayout(*this, ZSideLayout::kBottom))->Attach(*customPanel);
  if (filterButton != nullptr) (new ZSideLayout(*this, ZSideLayout::kBottom))->Attach(*filterButton);
  if (saveMode) {
    auto* row = new ZSideLayout(*this, ZSideLayout::kBottom);
    row->Attach(*nameLabel);
    row->Attach(*nameField);
    nameField->SetFocus();
  } else {
    selector->SetFocus();
  }
  UpdatePathField();
}

// --- Names and filters ---

ZString ZFileDialog::SingleExtension() const {
  if (filterIndex < 0 || filterIndex >= FilterCount()) return {};
  const ZStringArray& extensions = (*filters)[filterIndex].GetExtensions();
  return extensions.Count() == 1 ? extensions[0] : ZString();
}

bool ZFileDialog::CurrentEntryIsFile() const {
  const ZFileListEntry* entry = selector->fileList->GetEntry(selector->fileList->GetCurrentIndex());
  return entry != nullptr && entry->isDirectory == 0;
}

ZString ZFileDialog::GetFileName() const {
  if (!saveMode) {
    if (!CurrentEntryIsFile()) return {};
    return selector->fileList->GetEntry(selector->fileList->GetCurrentIndex())->name;
  }
  ZString name = nameField->GetText();
  const ZString extension = SingleExtension();
  if (extension.IsEmpty()) return name;
  ZString suffix(".");
  suffix.Append(extension);
  if (!EndsWithNoCase(name, suffix)) name.Append(suffix);
  return name;
}

ZString ZFileDialog::GetFolder() const { return selector->tree->GetPath(selector->tree->Selection()); }

ZString ZFileDialog::RemoveExtension(const ZString& name) {
  const ZString extension = ZFile::GetExtension(name);
  if (extension.IsEmpty()) return name;
  return name.Mid(0, name.Length() - extension.Length() - 1);
}

ZString ZFileDialog::GetFilterLabel(int32_t index) const {
  if (index < 0 || index >= FilterCount()) return {};
  const ZFileTypeEntry& entry = (*filters)[index];
  const ZString joined = entry.GetExtensions().Join(ZString(";"));
  ZStringFormatter label(ZString::FromUtf8(joined.IsEmpty() ? "{0}" : "{0} ({1})"));
  label.AppendString(entry.GetName());
  if (!joined.IsEmpty()) label.AppendString(joined);
  return label.GetOutput();
}

void ZFileDialog::ApplyFilter() {
  if (FilterCount() == 0) {
    selector->SetFilter(nullptr);
    if (filterButton != nullptr) filterButton->SetVisible(false);
    return;
  }
  filterIndex = std::clamp(filterIndex, 0, FilterCount() - 1);
  const ZFileTypeEntry& entry = (*filters)[filterIndex];
  activeFilter.Clear(false, false);
  activeFilter.Add(entry.GetName(), entry.GetExtensions().Join(ZString(";")));
  selector->SetFilter(&activeFilter);
  if (filterButton == nullptr) return;
  filterButton->SetVisible(true);
  filterButton->SetCaption(ZCaptionRef::FromString(GetFilterLabel(filterIndex), kTextFlags));
}

ZString ZFileDialog::FieldText(const ZString& name) const {
  // GetFileName adds the filter's one extension back.
  const ZString extension = SingleExtension();
  const ZString own = ZFile::GetExtension(name);
  if (extension.IsEmpty() || own.Length() != extension.Length() ||
      own.CompareNoCase(0, extension, 0, extension.Length()) != 0)
    return name;
  return RemoveExtension(name);
}

void ZFileDialog::FillNameField(const ZString& name) {
  if (nameField == nullptr) return;
  nameField->SetText(FieldText(name));
  nameField->SetSelection(0, ZEdit::kNoMaximum);
}

void ZFileDialog::UpdateNameField() {
  const ZFileListEntry* entry = selector->fileList->GetEntry(selector->fileList->GetCurrentIndex());
  FillNameField(entry != nullptr && entry->isDirectory == 0 ? entry->name : ZString());
}

void ZFileDialog::UpdatePathField() {
  pathField->SetText(ZDirectoryTree::GetRelativePath(selector->tree->Selection()));
}

void ZFileDialog::SetFileName(const ZString& name, bool explicitly) {
  ZFileListBox& list = *selector->fileList;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    if (list.GetEntry(i)->name == name) list.SelectItem(i, false);
  }
  selector->SetFlag(ZControlFlag::EnableSaveState, !explicitly);
  FillNameField(name);
}

void ZFileDialog::SetPath(const ZString& relativePath, bool explicitly) {
  const ZString full = CombinePath(selector->tree->GetPath(nullptr), relativePath);
  if (!DirectoryExists(full) && !FileExists(full)) return;
  selector->SelectPath(relativePath, ZString());
  UpdatePathField();
  pathField->SetFlag(ZControlFlag::EnableSaveState, !explicitly);
}

ZString ZFileDialog::OverwriteQuestion(const ZString& path, bool multipleSelection) {
  if (multipleSelection) return ZString("Are you sure you want to rewrite selected files?");
  return ZStringFormatter(
             ZString("Are you sure you want to rewrite the file?<p><p singleline=1><cred>{0}</cred>"))
      .AppendString(EscapeMarkupText(path))
      .GetOutput();
}

void ZFileDialog::Accept(int32_t result) {
  if (result == kOkResult && saveMode) {
    const ZString full = CombinePath(GetFolder(), GetFileName());
    if (FileExists(full)) {
      const ZCaptionRef question = ZCaptionRef::FromControl(
          ZRichText::FromMarkup(OverwriteQuestion(full, selector->fileList->IsMultiSelect())));
      if (!ZMessageDialog::AskQuestion(this, question, false)) return;
    }
  }
  EndModal(result);
}

// --- Handlers ---

void ZFileDialog::OnPathEntered(ZControlEventPayload*) {
  const ZString typed = MakeAbsolutePath(pathField->GetText());
  const ZString root = selector->tree->GetPath(nullptr);
  SetPath(root.IsEmpty() ? typed : ZFile::MakeRelativePath(typed, root), false);
}

void ZFileDialog::OnLocate(ZClickEventPayload*) { ZFile::ShowFolder(GetFolder()); }

void ZFileDialog::OnDirectoryChanged(ZControlEventPayload*) { UpdatePathField(); }

void ZFileDialog::OnFileSelected(ZControlEventPayload*) {
  if (CurrentEntryIsFile()) UpdateNameField();
}

void ZFileDialog::OnFileActivated(ZControlEventPayload*) {
  ZFileListBox& list = *selector->fileList;
  const ZFileListEntry* entry = list.GetEntry(list.GetCurrentIndex());
  if (entry == nullptr) return;
  if (entry->isDirectory != 0) {
    SetPath(CombinePath(ZDirectoryTree::GetRelativePath(selector->tree->Selection()), entry->name),
            false);
    return;
  }
  UpdateNameField();
  ZEventQueue* queue = &ZEventQueue::Global();
  changeEvents[0].Post(queue, ZControlEventPayload{nullptr, this, nullptr});
  resultEvent.Post(queue, ZControlEventPayload{nullptr, this, nullptr});
  Accept(kOkResult);
}

void ZFileDialog::OnFilterButton(ZClickEventPayload*) {
  if (FilterCount() < 2) return;
  auto menu = std::make_unique<ZMenu>(this, ZString("FilterMenu"));
  for (int32_t i = 0; i < FilterCount(); ++i) {
    menu->AddItem(ZCaptionRef::FromString(GetFilterLabel(i), kTextFlags), i);
  }
  filterMenu = std::move(menu);
  OnFilterChosen(filterMenu->ShowModal() == ZMenu::kChosen ? filterMenu->chosenCommand : -1);
}

void ZFileDialog::OnFilterChosen(int32_t command) {
  if (command < 0 || command >= FilterCount()) return;
  filterIndex = command;
  ApplyFilter();
}

void ZFileDialog::OnOk(ZClickEventPayload*) {
  const ZString full = CombinePath(GetFolder(), GetFileName());
  if ((saveMode || FileExists(full)) && !DirectoryExists(full)) {
    ExecuteOnChange();
    Accept(kOkResult);
    return;
  }
  ZMessageDialog::ShowInformation(this, Caption("You have to select a file."));
}

// --- Saved state ---

bool ZFileDialog::StoreControlState(ZXMLItem& node) {
  ZControl::StoreControlState(node);
  selector->StoreControlState(*node.GetOrAddSubItem(kSelectorState));
  customPanel->StoreControlState(*node.GetOrAddSubItem(kCustomState));
  if (FilterCount() > 1) node.SetAttribute(kFilterIndex, ZVariant(filterIndex));
  if (selector->rootWasEmpty != 0) node.SetAttribute(kRootPath, ZVariant(selector->tree->GetPath(nullptr)));
  node.SetAttribute(kPath, ZVariant(ZDirectoryTree::GetRelativePath(selector->tree->Selection())));
  node.SetAttribute(kFileName, ZVariant(GetFileName()));
  return true;
}

void ZFileDialog::LoadControlState(ZXMLItem& node) {
  ZControl::LoadControlState(node);
  const bool selectorState = selector->HasFlag(ZControlFlag::EnableSaveState);
  const bool pathState = pathField->HasFlag(ZControlFlag::EnableSaveState);
  // The selector's own state moves its tree too: a folder the caller chose keeps it out.
  if (ZXMLItem* sub = node.FindSubItem(kSelectorState); sub != nullptr && selectorState && pathState)
    selector->LoadControlState(*sub);
  if (ZXMLItem* sub = node.FindSubItem(kCustomState)) customPanel->LoadControlState(*sub);
  if (FilterCount() > 1 && node.HasAttribute(kFilterIndex)) {
    // A list that shrank since: clamped by ApplyFilter.
    filterIndex = ParseIndex(node.GetAttributeText(kFilterIndex, ZString()), 0);
    ApplyFilter();
  }
  if (selector->rootWasEmpty != 0 && pathState && node.HasAttribute(kRootPath))
    selector->SetRootPath(node.GetAttributeText(kRootPath, ZString()), true);
  if (pathState && node.HasAttribute(kPath)) SetPath(node.GetAttributeText(kPath, ZString()), false);
  if (selectorState && node.HasAttribute(kFileName)) {
    ZString name = node.GetAttributeText(kFileName, ZString());
    SetFileName(name, true);
    selector->SetFlag(ZControlFlag::EnableSaveState, true);
  }
}
