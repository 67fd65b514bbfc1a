#include "editor/rack/ZSurgeSieveAlgorithmDisplay.h"

#include "gui/ZButtonBase.h"
#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLayout.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "values/ZCaption.h"
#include "widgets/dialogs/ZEditDialog.h"

ZSurgeSieveAlgorithmDisplay::ZSurgeSieveAlgorithmDisplay(ZControl& slot, ZSurgeSieve& sieve)
    : sieve_(sieve) {
  edit_ = new ZButton(&slot, ZString("EditAlgorithm"),
                      ZCaptionRef::FromString(ZString("Edit algorithm"), 24),
                      ZClickHandler(this, &ZSurgeSieveAlgorithmDisplay::OnEditClicked));
  edit_->SetFlag(ZControlFlag::Visible, true);
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*edit_);
}

ZControl& ZSurgeSieveAlgorithmDisplay::View() const { return *edit_; }

ZEditDialog* ZSurgeSieveAlgorithmDisplay::OpenEditor() {
  // Owned by the GUI root once shown.
  auto* dialog = new ZEditDialog(edit_, ZString("EditDialogMultiLine"), ZString("Algorithm"),
                                 sieve_.Algorithm.GetText(), true, nullptr, false,
                                 ZEditDialog::kMultiLine, false);
  dialog->accepted.AddListener(this, &ZSurgeSieveAlgorithmDisplay::OnEdited);
  dialog->ShowWindow();
  return dialog;
}

void ZSurgeSieveAlgorithmDisplay::OnEditClicked(ZClickEventPayload* /*payload*/) { OpenEditor(); }

void ZSurgeSieveAlgorithmDisplay::OnEdited(ZDialogEventPayload* payload) {
  if (payload == nullptr || payload->text == nullptr) return;
  sieve_.Algorithm.SetText(*payload->text);
}
