// The Presets window's editing of single presets: add, rename, replace, delete, the information
// text and the favourite mark. Each saves the whole database when it succeeded; a ZException
// is shown and the database read again, so a half-made change disappears.

#include "core/ZStringFormatter.h"
#include "editor/presets/ZPresetListBox.h"
#include "editor/presets/ZPresetTreeList.h"
#include "editor/presets/ZPresetWindow.h"
#include "gui/ZMarkupText.h"
#include "io/ZXMLItem.h"
#include "plugin/base/ZPresetTexts.h"
#include "plugin/presets/ZPresetKeys.h"
#include "plugin/presets/ZPresetManager.h"
#include "values/ZCaption.h"
#include "widgets/dialogs/ZEditDialog.h"
#include "widgets/dialogs/ZMessageDialog.h"

using namespace detail;

namespace {

bool AskAboutPreset(ZControl& window, const ZString& question) {
  ZCaptionRef caption;
  caption.Modify().SetMarkup(question);
  return ZMessageDialog::AskQuestion(&window, caption, true);
}

}  // namespace

ZString ZPresetWindow::PresetQuestion(const char* withName, const char* withoutName,
                                      const ZString* name) {
  if (name == nullptr) return ZString::FromUtf8(withoutName);
  ZString plain = *name;
  HtmlToPlainText(plain);
  return ZStringFormatter(ZString::FromUtf8(withName)).AppendString(EscapeMarkupText(plain)).GetOutput();
}

void ZPresetWindow::SaveAndRefresh() {
  manager_.SavePresets();
  Refresh();
}

void ZPresetWindow::AddPreset(ZClickEventPayload*) {
  RunProtected(
      [this] {
        ZPresetFolderItem* item = tree_->Selected();
        if (item == nullptr || item->folder == nullptr || manager_.GetTarget() == nullptr) return;
        ZXMLItem& folder = *item->folder;
        const ZXMLItem* selected = SelectedPreset();
        const ZString proposed = selected != nullptr ? selected->GetAttributeText(kPresetName, ZString()) : ZString();
        ZXMLItem* added = folder.AddSubItem(kPresetElement);
        bool stored = false;
        try {
          stored = manager_.StoreTargetInto(*added, list_->GetCount(), this, false, proposed);
        } catch (...) {
          folder.RemoveSubItem(added, false);
          throw;
        }
        // A cancelled naming leaves no trace.
        if (!stored) return folder.RemoveSubItem(added, false);
        manager_.SavePresets();
        SetCurrentPreset(*added);
        EndModal(2);
      },
      true);
}

void ZPresetWindow::RenamePreset(ZClickEventPayload*) {
  RunProtected(
      [this] {
        ZXMLItem* preset = SelectedPreset();
        if (preset == nullptr) return;
        ZString name = preset->GetAttributeText(kPresetName, ZString());
        ZString info = preset->GetAttributeText(kPresetInfo, ZString());
        if (!ZEditDialog::EditWithInfo(this, ZString("Rename preset"), name, ZString("Information"), info, true))
          return;
        ZPresetManager::RelabelPreset(*preset, [&](ZXMLItem& copy) {
          copy.SetAttribute(kPresetName, ZVariant(name));
          // An emptied information field keeps the stored text.
          if (info.Length() > 0) copy.SetAttribute(kPresetInfo, ZVariant(info));
        });
        SaveAndRefresh();
      },
      true);
}

void ZPresetWindow::ReplacePreset(ZClickEventPayload*) {
  RunProtected(
      [this] {
        ZXMLItem* preset = SelectedPreset();
        if (preset == nullptr || manager_.GetTarget() == nullptr) return;
        const bool names = PresetsHaveNames();
        const ZString name = names ? preset->GetAttributeText(kPresetName, ZString()) : ZString();
        if (!AskAboutPreset(*this, PresetQuestion("Are you sure you want to replace the selected preset "
                                                  "<cred>{0}</cred> ?",
                                                  "Are you sure you want to replace the selected preset?",
                                                  names ? &name : nullptr)))
          return;
        // Name, information and the mark survive; every other attribute (the exchange index,
        // shared attributes) goes with the old settings.
        manager_.ReplacePreset(*preset, list_->GetCount(), this, names);
        manager_.SavePresets();
        SetCurrentPreset(*preset);
        EndModal(2);
      },
      true);
}

void ZPresetWindow::DeletePreset(ZClickEventPayload*) {
  RunProtected(
      [this] {
        ZXMLItem* preset = SelectedPreset();
        if (tree_->Selected() == nullptr || preset == nullptr) return;
        const ZString name = PresetsHaveNames() ? preset->GetAttributeText(kPresetName, ZString()) : ZString();
        if (!AskAboutPreset(*this, PresetQuestion("Are you sure you want to delete the selected preset "
                                                  "<cred>{0}</cred> ?",
                                                  "Are you sure you want to delete the selected preset?",
                                                  PresetsHaveNames() ? &name : nullptr)))
          return;
        preset->Parent()->RemoveSubItem(preset, false);
        // The rows point at elements: the deleted one's row must not be painted again.
        list_->SetModel(new ZListItemArray(true), true);
        SaveAndRefresh();
      },
      true);
}

void ZPresetWindow::EditPresetInfo(ZToolButtonPayload*) {
  RunProtected(
      [this] {
        ZXMLItem* preset = SelectedPreset();
        if (preset == nullptr) return;
        ZString info = preset->GetAttributeText(kPresetInfo, ZString());
        if (!ZEditDialog::EditMultiLine(this, ZString("Edit preset information"), info, true)) return;
        ZPresetManager::RelabelPreset(*preset, [&](ZXMLItem& copy) { copy.SetAttribute(kPresetInfo, ZVariant(info)); });
        SaveAndRefresh();
      },
      true);
}

void ZPresetWindow::ToggleFavourite(ZToolButtonPayload*) {
  RunProtected(
      [this] {
        ZXMLItem* preset = SelectedPreset();
        if (preset == nullptr) return;
        const bool favourite = preset->Attributes().Find(kFavourite) != nullptr;
        ZPresetManager::RelabelPreset(*preset, [favourite](ZXMLItem& copy) {
          if (favourite) {
            copy.RemoveAttribute(kFavourite);
          } else {
            copy.SetAttribute(kFavourite, ZVariant(int8_t{1}));
          }
        });
        SaveAndRefresh();
      },
      true);
}
