#include "widgets/files/ZFileParameterControl.h"

#include <type_traits>
#include <utility>

#include "core/ZPath.h"
#include "gui/ZButtonBase.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZFile.h"
#include "plugin/parameters/ZFileParameter.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/dialogs/ZMessageDialog.h"
#include "widgets/files/ZDirectoryTree.h"
#include "widgets/files/ZFavoriteDirectories.h"
#include "widgets/files/ZFavouritesFile.h"
#include "widgets/files/ZFileListBox.h"
#include "widgets/files/ZFileSelector.h"
#include "widgets/files/ZPathSelector.h"
#include "widgets/menus/ZMenu.h"

namespace {

constexpr int32_t kSelectorWidth = 400;
constexpr uint16_t kSelectorMode = 56;
constexpr int32_t kFavouritesIcon = 109;
constexpr int32_t kInlineWidth = 100;
constexpr uint8_t kFlagsEWide = 0x04;

const char kFavouritesHelp[] =
    "<name>Favourites</name> button lets you manage your personal favourites. Since you may "
    "have several file libraries installed on your system, it may be clumsy to search for them "
    "every time. Instead you can simply store them in favourites and then quickly go to the "
    "particular location without exploring the whole system.";

// A control of the kind that is the parameter's attached control while it lives.
template <class Control>
class ZFileParameterView : public Control, public ZParameterControl {
 public:
  template <class... Args>
  explicit ZFileParameterView(ZFileParameter& owner, Args&&... args)
      : Control(std::forward<Args>(args)...), parameter(owner) {
    parameter.AttachControl(this);
    parameter.OnChangePosted.AddListener(this, &ZFileParameterView::OnParameterPosted);
  }
  ~ZFileParameterView() override {
    if (parameter.GetControl() == this) parameter.AttachControl(nullptr);
  }
  void SetEnabled(bool enabled) override { Control::SetEnabled(enabled); }
  // Every placement update shows the parameter's path afresh.
  void ApplyStyle() override {
    ShowParameterPath();
    Control::ApplyStyle();
  }
  bool AcceptFiles(const std::vector<ZString>& files) override;
  void SetVisible(bool visible) override { Control::SetVisible(visible); }

  void OnParameterPosted(ZParameterEvent*) { RefreshControlText(); }
  void RefreshControlText();
  void ShowParameterPath();
  void ShowFavouritesMenu();
  // The parameter took a new path: its change, then the control shows it.
  void CommitPath();
  void OnFileSelected(ZControlEventPayload* payload);
  void OnCustomPath(ZControlEventPayload* payload);
  void OnFavourites(ZClickEventPayload* payload);
  void OnTextEdited(ZControlEventPayload* payload);

  ZFileParameter& parameter;
};

using ZFileListView = ZFileParameterView<ZFileSelector>;
using ZPathView = ZFileParameterView<ZPathSelector>;
using ZEditView = ZFileParameterView<ZEdit>;

ZString RelativeToBase(const ZFileParameter& parameter) {
  return ZFile::MakeRelativePath(parameter.GetFullPath(), MakeAbsolutePath(parameter.BaseFolder));
}

template <class Control>
void ZFileParameterView<Control>::RefreshControlText() {
  if constexpr (std::is_same_v<Control, ZFileSelector>) {
    this->ZControl::Refresh();
  } else {
    ShowParameterPath();
  }
}

template <class Control>
void ZFileParameterView<Control>::ShowParameterPath() {
  if constexpr (std::is_same_v<Control, ZFileSelector>) {
    // A custom path is absolute: the list browses the whole file system for it.
    this->SetRootPath(parameter.CustomPath ? ZString() : MakeAbsolutePath(parameter.BaseFolder), false);
    this->SelectFile(parameter.GetFullPath());
  } else if constexpr (std::is_same_v<Control, ZPathSelector>) {
    this->field->SetText(RelativeToBase(parameter));
  } else {
    this->SetText(parameter.GetPath());
  }
}

template <class Control>
void ZFileParameterView<Control>::CommitPath() {
  parameter.RefreshFileList();
  parameter.NotifyChanged(true, false, true);
  this->ZControl::Refresh();
}

template <class Control>
bool ZFileParameterView<Control>::AcceptFiles(const std::vector<ZString>& files) {
  if constexpr (std::is_same_v<Control, ZFileSelector>) {
    if (files.empty() || !DropPathOnFileParameter(parameter, files.front())) return false;
    CommitPath();
    return true;
  } else {
    return Control::AcceptFiles(files);
  }
}

template <class Control>
void ZFileParameterView<Control>::ShowFavouritesMenu() {
  try {
    const ZString file = ZFavouritesFile::UserFile(ZFavoriteDirectories::kFileName);
    ZFavoriteDirectories favorites;
    favorites.Load(file);
    ZMenu menu(this, ZString("FavoriteDirectoriesMenu"));
    for (const ZFavoriteDirectories::MenuEntry& entry : favorites.MenuEntries(parameter.GetPath())) {
      if (entry.id < 0) menu.AddSeparator();
      else menu.AddItem(ZMenuItem::InitText(entry.text, kFavouritesIcon, entry.id, false));
    }
    const int32_t id = menu.ShowModal() == ZMenu::kChosen ? menu.chosenCommand : -1;
    if (ApplyFavoriteChoice(parameter, favorites, id, file)) CommitPath();
  } catch (const ZException& error) {
    ZMessageDialog::ShowError(this, ZCaptionRef::FromString(error.GetMessage(), 0));
  }
}

template <class Control>
void ZFileParameterView<Control>::OnFileSelected(ZControlEventPayload*) {
  if constexpr (std::is_same_v<Control, ZFileSelector>) {
    const ZString folder = this->tree->GetPath(this->tree->Selection());
    const ZString name = this->fileList->GetSelectedName();
    parameter.SetPath(name.IsEmpty() ? folder : CombinePath(folder, name));
    parameter.RefreshFileList();
    parameter.NotifyChanged(true, false, true);
  }
}

template <class Control>
void ZFileParameterView<Control>::OnCustomPath(ZControlEventPayload* payload) {
  auto* box = payload != nullptr ? dynamic_cast<ZCheckBox*>(payload->control) : nullptr;
  if (box != nullptr) parameter.CustomPath = box->GetState() != 0;
}

template <class Control>
void ZFileParameterView<Control>::OnFavourites(ZClickEventPayload* /*payload*/) {
  if constexpr (std::is_same_v<Control, ZFileSelector>) ShowFavouritesMenu();
}

// Forms 0 and 1: the typed path, applied (or requested) and reported as an edit.
template <class Control>
void ZFileParameterView<Control>::OnTextEdited(ZControlEventPayload*) {
  if constexpr (std::is_same_v<Control, ZPathSelector>) {
    parameter.SetPath(CombinePath(this->GetRoot(), this->field->GetText()));
  } else if constexpr (std::is_same_v<Control, ZEdit>) {
    parameter.SetPath(this->GetText());
  }
  parameter.NotifyChanged(true, false, false);
}

ZControl* CreateFileList(ZFileParameter& parameter, ZControl& parent) {
  auto* selector = new ZFileListView(parameter, &parent, parameter.GetKey(),
                                     parameter.BaseFolder, parameter.ListSettings, kSelectorMode);
  selector->minClientSize.x = kSelectorWidth;
  auto* row = new ZSideLayout(*selector, ZSideLayout::kBottom);
  auto* custom = new ZCheckBox(selector, ZString("CustomPath"),
                               ZCaptionRef::FromText("Custom path", ZDirectoryTree::kCaptionFlags),
                               ZCheckStateRef::Of(parameter.CustomPath ? 1 : 0));
  custom->changeEvents[0].AddListener(selector, &ZFileListView::OnCustomPath);
  row->Attach(*custom);
  ZCaptionRef icon = ZCaptionRef::FromText("Favourites", ZDirectoryTree::kCaptionFlags);
  icon.Modify().SetStdIcon(kFavouritesIcon);
  auto* favourites = new ZButton(selector, ZString("Favourites"), icon,
                                 ZClickHandler(selector, &ZFileListView::OnFavourites));
  favourites->SetHelpText(ZString::FromUtf8(kFavouritesHelp));
  row->Attach(*favourites);
  // The row sits below everything the selector laid out before.
  auto last = std::move(selector->layouts.back());
  selector->layouts.pop_back();
  selector->layouts.insert(selector->layouts.begin(), std::move(last));
  selector->fileList->changedEvent.AddListener(selector, &ZFileListView::OnFileSelected);
  selector->SelectFile(parameter.GetFullPath());
  return selector;
}

}  // namespace

bool DropPathOnFileParameter(ZFileParameter& parameter, const ZString& dropped) {
  if (dropped.IsEmpty() || !FileExists(dropped)) return false;
  const ZString path = MakeAbsolutePath(dropped);
  if (parameter.PathValidator && !parameter.PathValidator(path)) return false;
  const ZString root = MakeAbsolutePath(parameter.BaseFolder);
  parameter.CustomPath = !ZFileParameter::IsInsideFolder(path, root);
  parameter.SetPath(parameter.CustomPath ? path : ZFile::MakeRelativePath(path, root));
  return true;
}

bool ApplyFavoriteChoice(ZFileParameter& parameter, ZFavoriteDirectories& favorites, int32_t id,
                         const ZString& file) {
  if (id < 0) return false;
  const auto& list = favorites.Favorites();
  if (id < static_cast<int32_t>(list.size())) {
    parameter.CustomPath = list[size_t(id)].global;
    parameter.SetPath(list[size_t(id)].path);
    return true;
  }
  if (id == ZFavoriteDirectories::kCreateOrDelete) {
    favorites.CreateOrDelete(parameter.GetPath(), parameter.CustomPath, file);
  }
  return false;
}

ZControl* CreateFileParameterControl(ZFileParameter& parameter, ZControl& parent,
                                     int32_t* outFlags) {
  int32_t flags = (parameter.GetFlagsE() & kFlagsEWide) != 0 ? 2 : 0;
  ZControl* control = nullptr;
  if ((parameter.Form & ZFileParameter::kFolderList) != 0) {
    control = CreateFileList(parameter, parent);
    flags = 3;
  } else if ((parameter.Form & ZFileParameter::kPathWithSelect) != 0) {
    auto* path = new ZPathView(parameter, &parent, parameter.GetKey(),
                               MakeAbsolutePath(parameter.BaseFolder));
    path->field->SetText(RelativeToBase(parameter));
    path->field->changeEvents[0].AddListener(path, &ZPathView::OnTextEdited);
    control = path;
  } else {
    auto* edit = new ZEditView(parameter, &parent, parameter.GetKey(), parameter.GetPath(), false);
    edit->changeEvents[0].AddListener(edit, &ZEditView::OnTextEdited);
    control = edit;
    if ((parameter.Form & ZFileParameter::kInlineField) != 0) {
      edit->minClientSize.x = kInlineWidth;
      const ZString second = parameter.GetSecondName();
      edit->SetCaption(second.IsEmpty() ? parameter.GetDisplayName() : second, 1);
      parent.SetPrimaryChild(edit);
      control = nullptr;
      flags = 0;
    }
  }
  ZControl* made = control != nullptr ? control : parent.primaryChild;
  if (parameter.ControlWidth > 0) made->minClientSize.x = parameter.ControlWidth;
  made->SetHelpText(parameter.GetHelpText());
  if (outFlags != nullptr) *outFlags = flags;
  return control;
}
