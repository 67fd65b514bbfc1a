#include "widgets/files/ZFileSelector.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZPath.h"
#include "core/ZSharedRandom.h"
#include "gui/ZButtonBase.h"
#include "gui/layouts/ZLineLayout.h"
#include "gui/layouts/ZOccupyBorderLayout.h"
#include "io/ZFile.h"
#include "io/ZXMLItem.h"
#include "widgets/controls/ZSplitter.h"
#include "widgets/files/ZDirectoryTree.h"
#include "widgets/files/ZFileListBox.h"

namespace {

// Indices into a control's click events: left click, left double click.
constexpr int32_t kLeftClickEvent = 0;
constexpr int32_t kLeftDoubleClickEvent = 4;
// The standard icons of the navigation buttons.
constexpr int32_t kPreviousIcon = 9;
constexpr int32_t kRandomIcon = 112;
constexpr int32_t kNextIcon = 8;
constexpr int32_t kCaptionType = 1;

ZControlEventPayload From(ZControl* sender) { return ZControlEventPayload{nullptr, sender, nullptr}; }

}  // namespace

const char* const ZFileSelector::kHelpText =
    "File selector contains a directory tree that you use to move across the file system. In "
    "many cases the range is limited to a sub-tree to maintain better organisation. Next to the "
    "tree you can see the list of files present in the selected directory. There is a splitter "
    "between both of them that you can use to change the width of both of the lists.";

ZFileSelector::ZFileSelector(ZControl* parentControl, const ZString& controlId,
                             const ZString& rootPath, const ZFileTypeList* typeFilter,
                             uint16_t selectorOptions)
    : ZPanel(parentControl, controlId, false),
      filter(typeFilter),
      options(selectorOptions),
      rootWasEmpty(rootPath.IsEmpty() ? 1 : 0) {
  for (ZControl* c = this; c != nullptr; c = c->IsTopLevel() ? nullptr : c->parent) {
    c->SetFlag(ZControlFlag::AcceptsDroppedFiles, true);
  }
  const bool singleList = (options & kSingleList) != 0;
  ZControl* container = this;
  if (!singleList) {
    splitter = new ZSplitter(this, ZString("splitter"), false);
    splitter->SetGridSize(2, 1);
    splitter->SetFlag(ZControlFlag::UseParentHelp, true);
    SetPrimaryChild(splitter);
    container = splitter;
  }

  tree = new ZDirectoryTree(container, ZString("DirectoryTree"), rootPath, false,
                            (options & kFolderIcons) != 0);
  if ((options & kCaptions) != 0) tree->SetCaption(ZString("Directory tree"), kCaptionType);
  tree->changedEvent.AddListener(this, &ZFileSelector::OnDirectorySelected);
  tree->changedEvent.AddListener(this, &ZFileSelector::PassDirectory);
  tree->changedEvent.AddListener(this, &ZFileSelector::PostChange);
  tree->SetFlag(ZControlFlag::UseParentHelp, true);
  tree->minVisibleRows = kMinVisibleRows;
  if ((options & kTreeButtons) != 0) tree->CreateButtons(nullptr, false);

  bool fileIcons = (options & kFileIcons) != 0;
  if (filter != nullptr && (options & kSingleExtensionRule) != 0 &&
      !ZFileListBox::SingleExtension(filter).IsEmpty()) {
    fileIcons = false;
  }
  fileList = new ZFileListBox(container, ZString("FileList"), false, fileIcons);
  if ((options & kCaptions) != 0) fileList->SetCaption(ZString("Available files"), kCaptionType);
  fileList->SetFlag(ZControlFlag::UseParentHelp, true);
  fileList->minVisibleRows = kMinVisibleRows;
  fileList->clickEvents[kLeftDoubleClickEvent].AddListener(this,
                                                           &ZFileSelector::OnFileDoubleClicked);
  if ((options & kFileButtons) != 0) fileList->CreateButtons(nullptr, false);
  fileList->clickEvents[kLeftClickEvent].AddListener(this, &ZFileSelector::PassFileClick);
  fileList->changedEvent.AddListener(this, &ZFileSelector::PostChange);

  if ((options & kNavigationButtons) != 0) CreateNavigationButtons();

  if (singleList) {
    tree->SetVisible(false);
    SetPrimaryChild(fileList);
  } else {
    splitter->SetCell(0, 0, tree);
    splitter->SetCell(1, 0, fileList);
  }

  try {
    CreatePath(rootPath);
  } catch (const ZException&) {
    // The list stays disabled while the root is missing.
  } catch (...) {
    ZString where("ZFileSelector::ZFileSelector create root path ");
    where.Append(rootPath);
    ZReportSystemException(where);
  }
  Refresh(ZString());
}

ZFileSelector::~ZFileSelector() = default;

void ZFileSelector::CreateNavigationButtons() {
  auto* bar = new ZSideLayout(*fileList, ZSideLayout::kTop);
  new ZOccupyBorderLayout(*fileList, 0, 5, 0, 0);  // registers itself with the list
  const struct {
    const char* name;
    int32_t icon;
    int32_t step;  // 0: Random
  } buttons[] = {{"Previous", kPreviousIcon, -1}, {"Random", kRandomIcon, 0},
                 {"Next", kNextIcon, +1}};
  for (const auto& spec : buttons) {
    const ZClickHandler handler =
        spec.step == 0 ? ZClickHandler(this, &ZFileSelector::OnRandomClicked)
                       : ZClickHandler(this, &ZFileSelector::OnStepClicked);
    auto* button = new ZButton(fileList, ZString::FromUtf8(spec.name),
                               ZCaptionRef::FromIcon(spec.icon, 0), handler);
    if (spec.step != 0) {
      button->extensions.Add(kHandlerValueTag, ZControlExtensions::kPlain,
                             static_cast<uint64_t>(static_cast<int64_t>(spec.step)));
    }
    bar->Attach(*button);
  }
}

// --- Folder and file ---

void ZFileSelector::Refresh(const ZString& name) {
  const ZString path = tree->GetPath(tree->Selection());
  shownFolder_ = path;
  if (!DirectoryExists(path)) {
    fileList->SetEnabled(false);
    fileList->entries().Clear();
    fileList->Actualise();
    fileList->Invalidate();
    return;
  }
  fileList->SetEnabled(true);
  fileList->Fill(path, filter);
  if (!name.IsEmpty()) {
    const int32_t index = fileList->entries().FindName(name);
    if (index >= 0) fileList->SelectItem(index, false);
  }
  fileList->Invalidate();
}

void ZFileSelector::SetRootPath(const ZString& path, bool showPath) {
  // Names on this system are case-sensitive: only the same text is the same root.
  if (tree->GetPath(nullptr) == path) return;
  tree->SetRootPath(path, false, showPath);
  Refresh(ZString());
}

void ZFileSelector::SelectPath(const ZString& relativeDirectory, const ZString& name) {
  if (ZDirectoryTree::GetRelativePath(tree->Selection()) != relativeDirectory) {
    // Directly, not through the tree's selection event: a call posts nothing.
    tree->SelectRelativePath(relativeDirectory, false);
    tree->Invalidate();
    Refresh(name);
    return;
  }
  const int32_t index = fileList->entries().FindName(name);
  if (index >= 0) fileList->SelectItem(index, false);
}

void ZFileSelector::SelectFile(const ZString& path) {
  ZString folder = path;
  ZString name;
  if (!DirectoryExists(path)) {
    name = ZFile::GetFileName(path);
    folder = ExtractDirectory(path);
  }
  const ZString root = tree->GetPath(nullptr);
  SelectPath(root.IsEmpty() ? folder : ZFile::MakeRelativePath(folder, root), name);
}

void ZFileSelector::SelectRelativeFile(const ZString& relativePath) {
  SelectPath(ExtractDirectory(relativePath), ZFile::GetFileName(relativePath));
}

void ZFileSelector::SetFilter(const ZFileTypeList* typeFilter) {
  filter = typeFilter;
  Refresh(fileList->GetSelectedName());
}

void ZFileSelector::SetMinVisibleRows(int32_t rows) {
  tree->minVisibleRows = rows;
  fileList->minVisibleRows = rows;
  RequestRelayout();
}

void ZFileSelector::GetSelectedFiles(ZStringArray& out) const {
  const ZString folder = tree->GetPath(tree->Selection());
  const int32_t before = out.Count();
  for (int32_t i = 0; i < fileList->GetCount(); ++i) {
    const ZFileListEntry& entry = *fileList->GetEntry(i);
    if (entry.GetMarked()) out.Add(CombinePath(folder, entry.name));
  }
  if (out.Count() != before) return;
  const ZString name = fileList->GetSelectedName();
  if (!name.IsEmpty()) out.Add(CombinePath(folder, name));
}

// --- Control operations ---

void ZFileSelector::ApplyStyle() {
  ZPanel::ApplyStyle();
  tree->colour = colour;
  fileList->colour = colour;
}

void ZFileSelector::StoreHelp(ZXMLItem& node) {
  ZPanel::StoreHelp(node);
  node.SetAttribute(ZXMLKey("controlname"), ZVariant(ZString("File selector")));
  node.SetAttribute(ZXMLKey("control"), ZVariant(ZString::FromUtf8(kHelpText)));
}

bool ZFileSelector::AcceptFiles(const std::vector<ZString>& files) {
  if (files.empty() || !IsEnabledInTree()) return false;
  try {
    SelectFile(files.front());
    return true;
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException(ZString("ZFileSelector::AcceptFiles"));
    return false;
  }
}

void ZFileSelector::LoadControlState(ZXMLItem& node) {
  fileList->SetFlag(ZControlFlag::EnableSaveState, false);
  ZPanel::LoadControlState(node);
  fileList->SetFlag(ZControlFlag::EnableSaveState, true);
  Refresh(ZString());
  tree->SetFlag(ZControlFlag::EnableSaveState, false);
  ZPanel::LoadControlState(node);
  tree->SetFlag(ZControlFlag::EnableSaveState, true);
}

// --- Listeners ---

void ZFileSelector::OnDirectorySelected(ZControlEventPayload*) {
  // The tree posts the same event when a folder opens or closes: a large folder is listed
  // again only when the list is to show another one.
  if (tree->GetPath(tree->Selection()) == shownFolder_) return;
  Refresh(ZString());
}

void ZFileSelector::PassDirectory(ZControlEventPayload* payload) {
  directoryEvent.ExecuteImmediately(payload);
}

void ZFileSelector::PassFileClick(ZClickEventPayload* payload) {
  fileClickEvent.ExecuteImmediately(payload);
}

void ZFileSelector::PostChange(ZControlEventPayload*) {
  changeEvents[0].Post(&ZEventQueue::Global(), From(this));
}

void ZFileSelector::PostActivation() {
  PostChange();
  fileActivateEvent.Post(&ZEventQueue::Global(), From(this));
}

void ZFileSelector::OnFileDoubleClicked(ZClickEventPayload*) {
  const ZFileListEntry* entry = fileList->GetEntry(fileList->GetCurrentIndex());
  if (entry == nullptr) return;
  if (entry->isDirectory == 0) {
    fileActivateEvent.Post(&ZEventQueue::Global(), From(this));
    return;
  }
  const ZString shown = ZDirectoryTree::GetRelativePath(tree->Selection());
  SelectPath(shown.IsEmpty() ? entry->name : CombinePath(shown, entry->name), ZString());
}

void ZFileSelector::OnStepClicked(ZClickEventPayload* payload) {
  const int32_t count = fileList->GetCount();
  if (count < 2 || payload == nullptr || payload->control == nullptr) return;
  const auto step = static_cast<int64_t>(payload->control->extensions.GetValue(kHandlerValueTag, 0));
  int64_t index = fileList->GetCurrentIndex() + step;
  index = std::max<int64_t>(std::min<int64_t>(index, count - 1), 0);
  fileList->SetSelection(static_cast<int32_t>(index), false);
  PostActivation();
}

void ZFileSelector::OnRandomClicked(ZClickEventPayload*) {
  const int32_t count = fileList->GetCount();
  if (count < 2) return;
  const auto r = static_cast<uint32_t>(ZSharedRandom::Draw() >> 16);
  const auto n = static_cast<uint32_t>(count);
  fileList->SetSelection(static_cast<int32_t>(r < n ? r : r % n), true);
  PostActivation();
}
