#include "editor/presets/ZPresetFolderCommands.h"

#include "core/ZException.h"
#include "core/ZPath.h"
#include "core/ZStringFormatter.h"
#include "core/ZSystemFolders.h"
#include "gui/ZWindows.h"
#include "gui/ZMarkupText.h"
#include "io/ZFileTypeList.h"
#include "io/ZXMLItem.h"
#include "values/ZCaption.h"
#include "plugin/presets/ZPresetBackup.h"
#include "plugin/presets/ZPresetFolderOps.h"
#include "plugin/presets/ZPresetManager.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/dialogs/ZEditDialog.h"
#include "widgets/dialogs/ZFileDialog.h"
#include "widgets/dialogs/ZMessageDialog.h"
#include "widgets/files/ZFileSelector.h"
#include "widgets/controls/ZPanel.h"

namespace {

const ZXMLKey kFolderName("Name");

// The chosen path, empty when the window was not ended with Ok.
ZString RunFileDialog(ZFileDialog& dialog) {
  if (dialog.ShowModal() != ZFileDialog::kOkResult) return ZString();
  return CombinePath(dialog.GetFolder(), dialog.GetFileName());
}

ZCaptionRef Markup(const ZString& markup) {
  ZCaptionRef caption;
  caption.Modify().SetMarkup(markup);
  return caption;
}

ZCaptionRef MessageCaption(const ZString& text) { return ZCaptionRef::FromString(text, 0); }

// A text that names the maker: the product's one vendor name.
ZString VendorText(const char* format) {
  return ZStringFormatter(ZString::FromUtf8(format)).AppendString(ZString::FromUtf8(kVendorName)).GetOutput();
}

// The system's wait cursor while a long operation runs, also when it throws.
class BusyCursor {
 public:
  BusyCursor() {
    if (ZWindows* windows = ZWindows::Instance()) windows->BeginBusyCursor();
  }
  ~BusyCursor() {
    if (ZWindows* windows = ZWindows::Instance()) windows->EndBusyCursor();
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

ZString ZPresetFolderCommands::DeleteQuestion(const ZString& folderName) {
  return ZStringFormatter(
             "Are you sure you want to delete the selected folder <cred>{0}</cred> including all its "
             "presets and sub-folders?")
      .AppendString(EscapeMarkupText(folderName))
      .GetOutput();
}

void ZPresetFolderCommands::Fail(const ZString& message) {
  failed_ = true;
  ZMessageDialog::ShowError(&window_, MessageCaption(message));
  manager_.ReloadPresets();
}

ZXMLItem* ZPresetFolderCommands::AddFolder(ZXMLItem& folder) {
  ZString name("New folder ");
  if (!ZEditDialog::Edit(&window_, ZString("Enter the name of the new folder"), name, true)) return nullptr;
  try {
    ZXMLItem* added = ZPresetFolderOps::AddFolder(folder, name);
    manager_.SavePresets();
    return added;
  } catch (const ZException& e) {
    Fail(e.GetMessage());
    return nullptr;
  }
}

bool ZPresetFolderCommands::RenameFolder(ZXMLItem& folder) {
  ZString name = folder.GetAttributeText(kFolderName, ZString());
  if (!ZEditDialog::Edit(&window_, ZString("Enter the new name of the folder"), name, true)) return false;
  try {
    ZPresetFolderOps::RenameFolder(folder, name);
    manager_.SavePresets();
    return true;
  } catch (const ZException& e) {
    Fail(e.GetMessage());
    return false;
  }
}

ZXMLItem* ZPresetFolderCommands::DeleteFolder(ZXMLItem& folder) {
  const ZString question = DeleteQuestion(folder.GetAttributeText(kFolderName, ZString()));
  if (!ZMessageDialog::AskQuestion(&window_, Markup(question), true)) return nullptr;
  ZXMLItem* parent = folder.Parent();
  try {
    ZPresetFolderOps::DeleteFolder(folder);
    manager_.SavePresets();
    return parent;
  } catch (const ZException& e) {
    Fail(e.GetMessage());
    return nullptr;
  }
}

void ZPresetFolderCommands::ExportFolder(const ZXMLItem& folder) {
  ZFileTypeList types;
  types.Add(ZString("Preset files"), ZString("zpresets"));
  ZFileDialog dialog(window_, ZString("ExportPresets"), 1, ZString("Export a preset directory"), &types,
                     ZString(), ZFileSelector::kDescribedOptions);
  const ZString path = RunFileDialog(dialog);
  if (path.Length() == 0) return;
  try {
    ZPresetFolderOps::ExportFolder(folder, path);
  } catch (const ZException& e) {
    ZMessageDialog::ShowError(&window_, MessageCaption(e.GetMessage()));
  }
}

bool ZPresetFolderCommands::ImportIntoFolder(ZXMLItem& folder) {
  ZFileTypeList types;
  types.Add(ZString("Preset files"), ZString("zpresets"));
  ZFileDialog dialog(window_, ZString("ExportPresets"), 0, ZString("Import a preset directory"), &types,
                     ZString(), ZFileSelector::kDescribedOptions);
  auto* info = new ZEdit(dialog.customPanel, ZString("Info"), ZString(), false);  // owned as child
  info->SetCaption(ZString("Add text to information"), 0);
  dialog.customPanel->SetPrimaryChild(info);
  const ZString path = RunFileDialog(dialog);
  if (path.Length() == 0) return false;
  try {
    ZXMLItem imported;
    ZPresetFolderOps::ReadImportFile(path, imported);
    const int32_t answer = ZMessageDialog::AskChoice(
        &window_,
        MessageCaption(ZString("Do you want to replace the contents of the selected folder or add the "
                            "imported presets next to existing presets?")),
        MessageCaption(ZString("Add")), MessageCaption(ZString("Replace")), MessageCaption(ZString("Cancel")), 2);
    if (answer != 1 && answer != 2) return false;
    ZPresetFolderOps::ApplyInfoPrefix(imported, info->GetText());
    const auto mode = answer == 2 ? ZPresetFolderOps::ImportMode::kReplace : ZPresetFolderOps::ImportMode::kAdd;
    const int32_t count = ZPresetFolderOps::ImportIntoFolder(folder, imported, mode);
    ZMessageDialog::ShowInformation(&window_, MessageCaption(ZPresetFolderOps::ImportMessage(mode, count)));
    manager_.SavePresets();
    return true;
  } catch (const ZException& e) {
    Fail(e.GetMessage());
    return false;
  }
}

void ZPresetFolderCommands::BackupAllPresets() {
  ZFileTypeList types;
  types.Add(ZString("Preset backup files"), ZString("presetbackup"));
  ZFileDialog dialog(window_, ZString("BackupPresets"), 1,
                     VendorText("Backup presets for all {0} software"), &types, ZString(),
                     ZFileSelector::kDescribedOptions);
  const ZString path = RunFileDialog(dialog);
  if (path.Length() == 0) return;
  try {
    ZStringArray files;
    {
      BusyCursor wait;
      ZPresetBackup::Backup(userFolder_, path, files);
    }
    ZEditDialog::ShowMultiLine(&window_, ZString("Backup"), ZPresetBackup::BackupMessage(files));
  } catch (const ZException& e) {
    ZMessageDialog::ShowError(&window_, MessageCaption(e.GetMessage()));
  }
}

bool ZPresetFolderCommands::RestoreAllPresets() {
  ZFileTypeList types;
  types.Add(ZString("Preset backup files"), ZString("presetbackup"));
  ZFileDialog dialog(window_, ZString("BackupPresets"), 0,
                     VendorText("Restore presets from backup for all {0} software"), &types,
                     ZString(), ZFileSelector::kDescribedOptions);
  const ZString path = RunFileDialog(dialog);
  if (path.Length() > 0) {
    if (!ZMessageDialog::AskQuestion(
            &window_,
            MessageCaption(VendorText("Are you sure you want to replace all preset files for every {0} "
                            "software with the contents of the backup?")),
            true))
      return false;
    try {
      ZString summary;
      {
        BusyCursor wait;
        summary = ZPresetBackup::RestoreMessage(ZPresetBackup::Restore(userFolder_, path));
      }
      ZEditDialog::ShowMultiLine(&window_, ZString("Restore from backup"), summary);
    } catch (const ZException& e) {
      ZMessageDialog::ShowError(&window_, MessageCaption(e.GetMessage()));
    }
  }
  manager_.ReloadPresets();
  return true;
}
