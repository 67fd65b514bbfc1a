#include "widgets/dialogs/ZEditDialog.h"

#include "gui/ZButtonBase.h"
#include "gui/layouts/ZLineLayout.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZKeyboard.h"
#include "widgets/dialogs/ZMessageDialog.h"

namespace {

constexpr int32_t kEditColumn = 1;
constexpr int32_t kMultiLineRows = 5;

}  // namespace

ZEditDialog::ZEditDialog(ZControl* parent, const ZString& id, const ZString& title,
                         const ZString& text, bool withCancel, const ZCharFilter* filter,
                         bool masked, int32_t kind, bool readOnly)
    : ZControl(parent->GuiRoot(), id) {
  InitAsWindow(parent, title, false, {}, {}, false);
  if (title.IsEmpty()) captionType = 0;
  SetFlag(ZControlFlag::CloseOnEscape, true);

  auto* buttons = new ZSideLayout(*this, ZSideLayout::kBottom);  // in layouts
  okButton = new ZButton(this, ZString("Ok"), ZButton::kOk);      // owned as child
  okButton->minClientSize.y = ZButton::kDialogButtonHeight;
  okButton->SetDefault();
  buttons->Attach(*okButton);
  if (withCancel) {
    cancelButton = new ZButton(this, ZString("Cancel"), ZButton::kCancel);
    buttons->Attach(*cancelButton);
  }

  const bool multiLine = kind == kMultiLine;
  edit = new ZEdit(this, ZString("Editor"), text, false);
  edit->SetMultiLine(multiLine);
  if (multiLine) {
    edit->layoutRatio.y = 100;
    edit->minimalLineCount = kMultiLineRows;
  }
  if (filter != nullptr) edit->SetFilter(*filter);
  if (masked) edit->showChar = kMaskChar;
  if (kind == kWithInfo) {
    auto* column = new ZStackLayout(*this, kEditColumn);
    column->Attach(*edit);
    infoEdit = new ZEdit(this, ZString("Editor"), ZString(), false);
    infoEdit->SetMultiLine(true);
    infoEdit->layoutRatio.y = 100;
    infoEdit->minimalLineCount = kMultiLineRows;
    column->Attach(*infoEdit);
    if (!readOnly) {
      keyboard_ = edit->CreateKeyboard(this);
      column->Attach(*keyboard_);
    }
  } else if (multiLine) {
    SetPrimaryChild(edit);
  } else {
    (new ZSideLayout(*this, ZSideLayout::kTop))->Attach(*edit);
    if (!readOnly) {
      keyboard_ = edit->CreateKeyboard(this);
      SetPrimaryChild(keyboard_.get());
    }
  }

  if (readOnly) {
    edit->SetReadOnly(true);
    minClientSize.x = GetScreenSize().x / 4;
  } else {
    // Typing replaces the whole text.
    edit->SetSelection(0, 2147483647);
    SetFlag(ZControlFlag::SaveWindowSize, false);
  }
  SetFlag(ZControlFlag::SaveSubControlState, false);
  edit->changeEvents[0].AddListener(this, &ZEditDialog::OnEditChange);
  edit->SetFocus();
  if (parent != nullptr && !parent->IsTopLevel()) PopupAt(*parent, false);
}

ZEditDialog::~ZEditDialog() {
  resultEvent.DetachAll();
  keyboard_.reset();
}

void ZEditDialog::OnEditChange(ZControlEventPayload*) {
  changeEvents[0].Post(&ZEventQueue::Global(), ZControlEventPayload{nullptr, this, nullptr});
}

void ZEditDialog::PostDeferredEvent() {
  ZControl::PostDeferredEvent();
  if (modalResult != kOkResult) return;
  const ZString confirmed = edit->GetText();
  ZDialogEventPayload payload{nullptr, this, 0, &confirmed};
  resultEvent.ExecuteImmediately(&payload);
}

bool ZEditDialog::RunModal() {
  ZModalCursorGuard cursor(*this);
  return ShowModal() == kOkResult;
}

bool ZEditDialog::Edit(ZControl* parent, const ZString& title, ZString& text, bool withCancel,
                       const ZCharFilter* filter, bool masked) {
  ZEditDialog dialog(parent, ZString("EditDialog"), title, text, withCancel, filter, masked,
                     kSingleLine, false);
  if (!dialog.RunModal()) return false;
  text = dialog.edit->GetText();
  return true;
}

bool ZEditDialog::EditMultiLine(ZControl* parent, const ZString& title, ZString& text,
                                bool withCancel, const ZCharFilter* filter, bool masked) {
  ZEditDialog dialog(parent, ZString("EditDialogMultiLine"), title, text, withCancel, filter,
                     masked, kMultiLine, false);
  if (!dialog.RunModal()) return false;
  text = dialog.edit->GetText();
  return true;
}

bool ZEditDialog::EditWithInfo(ZControl* parent, const ZString& title, ZString& text,
                               const ZString& infoCaption, ZString& infoText, bool withCancel,
                               const ZCharFilter* filter, bool masked) {
  ZEditDialog dialog(parent, ZString("EditDialogWithInfo"), title, text, withCancel, filter,
                     masked, kWithInfo, false);
  dialog.infoEdit->SetCaption(infoCaption, 1);
  dialog.infoEdit->SetText(infoText);
  if (!dialog.RunModal()) return false;
  text = dialog.edit->GetText();
  infoText = dialog.infoEdit->GetText();
  return true;
}

void ZEditDialog::ShowMultiLine(ZControl* parent, const ZString& title, const ZString& text) {
  ZEditDialog dialog(parent, ZString("EditDialogMultiLine"), title, text, false, nullptr, false,
                     kMultiLine, true);
  dialog.RunModal();
}
