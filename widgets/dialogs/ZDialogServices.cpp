#include "widgets/dialogs/ZDialogServices.h"

#include "gui/ZMessageBoxes.h"
#include "io/ZPresetInfoEditor.h"
#include "values/ZCaption.h"
#include "widgets/dialogs/ZEditDialog.h"
#include "widgets/dialogs/ZMessageDialog.h"
#include "widgets/dialogs/ZValueTextDialog.h"

namespace {

class ZDialogMessageBoxes final : public ZMessageBoxes {
 public:
  bool AskQuestion(ZControl* parent, const ZString& question) override {
    return parent != nullptr &&
           ZMessageDialog::AskQuestion(parent, ZCaptionRef::FromString(question, 0), false);
  }
  void ShowError(ZControl* parent, const ZString& message) override {
    if (parent != nullptr) ZMessageDialog::ShowError(parent, ZCaptionRef::FromString(message, 0));
  }
  void ShowInformation(ZControl* parent, const ZString& markup, const ZString& title) override {
    if (parent == nullptr) return;
    ZCaptionRef caption;
    caption.Modify().SetMarkup(markup);
    ZMessageDialog::ShowInformation(parent, caption, title);
  }
};

class ZDialogPresetInfoEditor final : public ZPresetInfoEditor {
 public:
  bool ShowWithInfo(ZControl* parent, const ZString& prompt, ZString& name,
                    const ZString& infoLabel, ZString& info) override {
    return parent != nullptr && ZEditDialog::EditWithInfo(parent, prompt, name, infoLabel, info, true);
  }
};

}  // namespace

void ZDialogServices::Install() noexcept {
  static ZDialogMessageBoxes boxes;
  static ZDialogPresetInfoEditor namer;
  if (ZMessageBoxes::Installed() == nullptr) ZMessageBoxes::Install(&boxes);
  if (ZPresetInfoEditor::Installed() == nullptr) ZPresetInfoEditor::Install(&namer);
  if (!ZValuePopups::HasTextEntryOpener()) {
    ZValuePopups::SetTextEntryOpener(&ZValueTextDialog::Open);
  }
}
