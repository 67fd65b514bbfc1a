#include "editor/presets/ZPluginPresetsWindow.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "core/ZException.h"
#include "core/ZPath.h"
#include "core/ZStringArray.h"
#include "core/ZStringFormatter.h"
#include "editor/presets/ZPluginPresets.h"
#include "gui/ZButtonBase.h"
#include "gui/ZStyleServices.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZFile.h"
#include "io/ZFileTypeList.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/dialogs/ZEditDialog.h"
#include "widgets/dialogs/ZMessageDialog.h"
#include "widgets/lists/ZListBox.h"
#include "widgets/lists/ZStringListItem.h"
#include "widgets/skin/ZSkinTextStyle.h"

namespace {

constexpr int32_t kGroupCaption = 2;

// A list box whose double click on a row runs an action.
class ZActionListBox : public ZListBox {
 public:
  ZActionListBox(ZControl* parent, const ZString& id)
      : ZListBox(parent, id, new ZListItemArray(true), true) {}
  bool OnItemDoubleClick(int32_t) override {
    if (!onDoubleClick) return false;
    onDoubleClick();
    return true;
  }
  std::vector<ZString> DragOutFiles(int32_t row) const override {
    return dragOutFiles ? dragOutFiles(row) : std::vector<ZString>{};
  }
  std::function<void()> onDoubleClick;
  std::function<std::vector<ZString>(int32_t row)> dragOutFiles;
};

// The drag type of a preset file dragged from the list: no control of the GUI takes it (the
// preset database's tree takes only its own presets); other programs take the file.
constexpr char kPresetFileDragType[] = "presetfile";

void FillList(ZListBox& list, const std::vector<ZString>& texts) {
  auto* items = new ZListItemArray(true);
  for (const ZString& text : texts) items->Append(new ZStringListItem(text));
  list.SetModel(items, true);
}

ZString WindowTitle(const ZString& id) {
  if (id.IsEmpty()) return ZString("Presets");
  ZString upper = id;
  ZSkinTextStyle::ToUpperAscii(upper);
  ZString title("Presets for ");
  title.Append(upper);
  return title;
}

// The window lives under the GUI root of the control that opens it.
ZControl* WindowParent(ZControl& owner) {
  ZControl* root = owner.GuiRoot();
  return root != nullptr ? root : &owner;
}

}  // namespace

void ZPluginPresetsWindow::ShowError(ZControl& over, const ZString& message) {
  ZMessageDialog::ShowError(&over, ZCaptionRef::FromString(message, 0));
}

ZPluginPresetsWindow::ZPluginPresetsWindow(ZControl& owner, ZPluginPresets& presets,
                                           const ZString& id)
    : ZControl(WindowParent(owner), ZString("PluginPresets")), presets_(presets), id_(id) {
  InitAsWindow(&owner, WindowTitle(id), false, {0, 0}, {0, 0}, false);
  size = {std::max(ZStyleServices::ScaleX(*this, kWidth), 1),
          std::max(ZStyleServices::ScaleY(*this, kHeight), 1)};
  rootFolder_ = presets.GetDataPath(id, false);
  foldersShown_ = presets.GetSettings().ReadInt("presetfolders", 1) != 0;

  ZControl* folderPanel = nullptr;
  if (foldersShown_) {
    folderPanel = &AddListPanel("Folders", folderList_, {{"New", &ZPluginPresetsWindow::OnNewFolder}},
                                nullptr);
    folderList_->changedEvent.AddListener(this, &ZPluginPresetsWindow::OnFolderSelected);
    folderPanel->minClientSize.x = kFolderWidth;
  }
  ZControl& presetPanel = AddListPanel(foldersShown_ ? "Presets" : nullptr, presetList_,
                                       {{"Load", &ZPluginPresetsWindow::OnLoad},
                                        {"New", &ZPluginPresetsWindow::OnNewPreset},
                                        {"Replace", &ZPluginPresetsWindow::OnReplace},
                                        {"Delete", &ZPluginPresetsWindow::OnDelete}},
                                       &ZPluginPresetsWindow::OnLoad);
  auto& presetRows = static_cast<ZActionListBox&>(*presetList_);
  presetRows.options |= ZListBox::kDragOut;
  presetRows.dragText = ZString(kPresetFileDragType);
  presetRows.dragOutFiles = [this](int32_t row) { return PresetFiles(row); };
  AttachCloseButton(ZCaptionRef());
  if (foldersShown_) {
    (new ZSideLayout(*this, ZSideLayout::kLeft))->Attach(*folderPanel);  // in layouts
    (new ZSideLayout(*this, ZSideLayout::kLeft))->Attach(presetPanel);
    FillFolders();
  } else {
    SetPrimaryChild(&presetPanel);
  }
  FillPresets();
}

ZPluginPresetsWindow::~ZPluginPresetsWindow() { presets_.ForgetPresetsWindow(this); }

ZControl& ZPluginPresetsWindow::AddListPanel(const char* caption, ZListBox*& list,
                                             std::vector<ButtonSpec> buttons, Action doubleClick) {
  // A captioned panel is framed: the style gives only a framed one its caption bar.
  auto* panel = new ZPanel(this, ZString::FromCString(caption != nullptr ? caption : "Presets"),
                           caption != nullptr);  // a child
  if (caption != nullptr) panel->SetCaption(ZString::FromCString(caption), kGroupCaption);
  auto* row = new ZControl(panel, ZString("Buttons"));  // a child of the panel
  row->controlType = kEmpty;
  for (const ButtonSpec& spec : buttons) {
    auto* button = new ZButton(row, ZString::FromCString(spec.caption),
                               ZCaptionRef::FromString(ZString::FromCString(spec.caption), 0),
                               ZClickHandler(this, spec.action));
    (new ZSideLayout(*row, ZSideLayout::kLeft))->Attach(*button);
  }
  (new ZSideLayout(*panel, ZSideLayout::kBottom))->Attach(*row);
  auto* box = new ZActionListBox(panel, ZString("List"));
  if (doubleClick != nullptr) box->onDoubleClick = [this, doubleClick] { (this->*doubleClick)(nullptr); };
  panel->SetPrimaryChild(box);
  list = box;
  return *panel;
}

// --- Lists ---

ZString ZPluginPresetsWindow::SelectedFolder() const {
  if (folderList_ == nullptr) return ZString();
  const int32_t item = folderList_->GetCurrentIndex();
  if (item < 1 || static_cast<size_t>(item) > folderNames_.size()) return ZString();
  return folderNames_[static_cast<size_t>(item - 1)];
}

bool ZPluginPresetsWindow::SelectedPreset(ZString& name) const {
  const int32_t item = presetList_->GetCurrentIndex();
  if (item < 0 || static_cast<size_t>(item) >= presetNames_.size()) return false;
  name = presetNames_[static_cast<size_t>(item)];
  return true;
}

std::vector<ZString> ZPluginPresetsWindow::PresetFiles(int32_t row) const {
  if (row < 0 || static_cast<size_t>(row) >= presetNames_.size()) return {};
  try {
    return {presets_.GetPresetFilePath(SelectedFolder(), presetNames_[static_cast<size_t>(row)], id_)};
  } catch (const ZException&) {
    // A name that is no plain file name offers nothing.
    return {};
  }
}

void ZPluginPresetsWindow::FillFolders() {
  if (folderList_ == nullptr) return;
  ZStringArray found;
  ZFile::GetFileList(true, false, rootFolder_, rootFolder_, false, found, nullptr, nullptr);
  folderNames_.clear();
  // The "@" folders belong to the other scopes.
  for (const ZString& name : found)
    if (name.Length() > 0 && name[0] != u'@') folderNames_.push_back(name);
  std::vector<ZString> rows{ZString("Root")};
  rows.insert(rows.end(), folderNames_.begin(), folderNames_.end());
  FillList(*folderList_, rows);
  int32_t selected = 0;
  const ZString current = presets_.GetCurrentSubFolder(id_);
  if (!current.IsEmpty())
    for (size_t k = 0; k < folderNames_.size(); ++k)
      if (folderNames_[k].CompareNoCase(0, current, 0, INT32_MAX) == 0) {
        selected = static_cast<int32_t>(k) + 1;
        break;
      }
  folderList_->SetSelection(selected, false);
}

void ZPluginPresetsWindow::FillPresets() {
  const ZString folder = CombinePath(rootFolder_, SelectedFolder());
  ZFileTypeList filter;
  filter.Add(ZString("Presets"), ZString(ZPluginPresets::kExtension));
  ZStringArray found;
  ZFile::GetFileList(false, true, folder, folder, false, found, &filter, nullptr);
  presetNames_.clear();
  for (const ZString& file : found) presetNames_.push_back(GetFileTitle(file));
  const int32_t previous = presetList_->GetCurrentIndex();
  FillList(*presetList_, presetNames_);
  const ZString current = presets_.GetCurrentPresetName(id_);
  int32_t selected = previous;
  for (size_t k = 0; k < presetNames_.size(); ++k)
    if (presetNames_[k].CompareNoCase(0, current, 0, INT32_MAX) == 0) {
      selected = static_cast<int32_t>(k);
      break;
    }
  presetList_->SetSelection(selected, false);
  presetList_->Invalidate();
}

// --- Actions ---

void ZPluginPresetsWindow::OnNewFolder(ZClickEventPayload*) {
  ZString name;
  if (!ZEditDialog::Edit(this, ZString("Create new preset folder"), name, true)) return;
  try {
    CreatePath(CombinePathChecked(rootFolder_, name));
  } catch (const ZException& e) {
    ShowError(*this, e.GetMessage());
  }
  FillFolders();
  FillPresets();
}

void ZPluginPresetsWindow::OnLoad(ZClickEventPayload*) {
  ZString name;
  if (!SelectedPreset(name)) return;
  try {
    presets_.SetCurrentPreset(id_, SelectedFolder(), name);
    presets_.LoadPresetFile(id_);
  } catch (const ZException& e) {
    ShowError(*this, e.GetMessage());
  }
  FillPresets();
}

void ZPluginPresetsWindow::OnNewPreset(ZClickEventPayload*) {
  ZString name;
  if (!ZEditDialog::Edit(this, ZString("Create new preset"), name, true)) return;
  try {
    presets_.SavePresetFile(SelectedFolder(), name, id_);
  } catch (const ZException& e) {
    ShowError(*this, e.GetMessage());
  }
  FillPresets();
}

bool ZPluginPresetsWindow::ConfirmSelected(const char* question, ZString& name) {
  if (!SelectedPreset(name)) return false;
  const ZString text = ZStringFormatter(ZString::FromCString(question)).AppendString(name).GetOutput();
  return ZMessageDialog::AskQuestion(this, ZCaptionRef::FromString(text, 0), false);
}

void ZPluginPresetsWindow::OnReplace(ZClickEventPayload*) {
  ZString name;
  if (!ConfirmSelected("Are you sure you want to replace preset '{0}'?", name)) return;
  try {
    presets_.SavePresetFile(SelectedFolder(), name, id_);
  } catch (const ZException& e) {
    ShowError(*this, e.GetMessage());
  }
  FillPresets();
}

void ZPluginPresetsWindow::OnDelete(ZClickEventPayload*) {
  ZString name;
  if (!ConfirmSelected("Are you sure you want to delete preset '{0}'?", name)) return;
  try {
    ZFile::DeleteFile(presets_.GetPresetFilePath(SelectedFolder(), name, id_));
  } catch (const ZException& e) {
    ShowError(*this, e.GetMessage());
  }
  FillPresets();
}
