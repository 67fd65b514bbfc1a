#include "widgets/dialogs/ZEditDialog.h"

#include "gui/ZButtonBase.h"
#include "gui/layouts/ZLineLayout.h"
#include "gui/layouts/ZOccupyBorderLayout.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZKeyboard.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/dialogs/ZMessageDialog.h"

namespace {

constexpr int32_t kColumn = 1;
constexpr int32_t kButtonGap = 8;
constexpr int32_t kEditBorder = 5;
constexpr ZPoint kMultiLineMinimum{200, 200};
constexpr ZPoint kInfoNameMinimum{20, 20};
// The multi-line edit's minimal height in lines, as the "multilineedit" kind has it.
constexpr int32_t kMultiLineRows = 5;

ZEdit* MakeEditor(ZControl* dialog, const ZString& text, bool multiLine) {
  auto* edit = new ZEdit(dialog, ZString("Editor"), text, false);  // owned as child
  edit->SetMultiLine(multiLine);
  edit->layoutBorder = {kEditBorder, kEditBorder};
  if (multiLine) {
    edit->layoutRatio.y = 100;
    edit->minimalLineCount = kMultiLineRows;
    edit->minClientSize = kMultiLineMinimum;
  }
  return edit;
}

}  // namespace

ZEditDialog::ZEditDialog(ZControl* parent, const ZString& id, const ZString& title,
                         const ZString& text, bool withCancel, const ZCharFilter* filter,
                         bool masked, int32_t kind, bool readOnly)
    : ZEditDialog(Unplaced{}, parent, id, title, text, withCancel, filter, masked, kind,
                  readOnly) {
  if (parent->IsTopLevel()) return;
  PlaceBelow(*parent);
  ShowWindow();
}

ZEditDialog::ZEditDialog(Unplaced, ZControl* parent, const ZString& id, const ZString& title,
                         const ZString& text, bool withCancel, const ZCharFilter* filter,
                         bool masked, int32_t kind, bool readOnly)
    : ZControl(parent->GuiRoot(), id) {
  InitAsWindow(parent, title, false, {}, {}, false);
  if (readOnly) {
    minClientSize.x = GetScreenSize().x / 4;
  } else {
    SetFlag(ZControlFlag::SaveWindowSize, false);
  }
  SetFlag(ZControlFlag::SaveSubControlState, false);
  if (title.IsEmpty()) captionType = 0;
  SetFlag(ZControlFlag::CloseOnEscape, true);

  auto* buttons = new ZSideLayout(*this, ZSideLayout::kBottom);  // in layouts
  new ZOccupyBorderLayout(*this, 0, 0, 0, kButtonGap);           // in layouts

  textEdit = MakeEditor(this, text, kind == kMultiLine);
  ZStackLayout* column = nullptr;
  if (kind != kSingleLine) {
    column = new ZStackLayout(*this, kColumn);  // in layouts
    column->Attach(*textEdit);
  }
  if (kind == kWithInfo) {
    textEdit->minClientSize = kInfoNameMinimum;
    textEdit->layoutRatio.y = 0;
    infoEdit = MakeEditor(this, text, true);
    if (filter != nullptr) infoEdit->SetFilter(*filter);
    column->Attach(*infoEdit);
    infoEdit->changeEvents[0].AddListener(&changeEvents[0], &ZControlEvent::Forward);
  }
  textEdit->changeEvents[0].AddListener(&changeEvents[0], &ZControlEvent::Forward);

  if (kind == kSingleLine || !readOnly) {
    if (filter != nullptr) textEdit->SetFilter(*filter);
    keyboard_ = textEdit->CreateKeyboard(this);
    spacer = new ZPanel(this, ZString(), false);  // owned as child
    spacer->layoutRatio.y = 0;
    if (kind == kSingleLine) {
      SetPrimaryChild(keyboard_.get());
      (new ZSideLayout(*this, ZSideLayout::kTop))->Attach(*textEdit);
      (new ZSideLayout(*this, ZSideLayout::kBottom))->Attach(*spacer);
    } else {
      keyboard_->layoutRatio.y = 0;
      column->Attach(*keyboard_);
      column->Attach(*spacer);
    }
  }

  if (readOnly) {
    textEdit->SetReadOnly(true);
  } else {
    // Typing replaces the whole text.
    textEdit->SetSelection(0, 0x7FFFFFFF);
  }
  if (masked) textEdit->showChar = kMaskChar;

  okButton = new ZButton(this, ZString("Ok"), ZButton::kOk);  // owned as child
  okButton->minClientSize.y = ZButton::kDialogButtonHeight;
  okButton->SetDefault();
  buttons->Attach(*okButton);
  if (withCancel) {
    cancelButton = new ZButton(this, ZString("Cancel"), ZButton::kCancel);
    buttons->Attach(*cancelButton);
  }

  textEdit->SetFocus();
}

ZEditDialog::~ZEditDialog() {
  accepted.DetachAll();
  keyboard_.reset();
}

void ZEditDialog::PlaceBelow(ZControl& reference) {
  if (!reference.IsTopLevel()) PopupAt(reference, true);
}

void ZEditDialog::PostDeferredEvent() {
  ZControl::PostDeferredEvent();
  if (modalResult != kOkResult) return;
  const ZString confirmed = textEdit->GetText();
  ZDialogEventPayload payload{nullptr, this, 0, &confirmed};
  accepted.ExecuteImmediately(&payload);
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
  text = dialog.textEdit->GetText();
  return true;
}

bool ZEditDialog::EditMultiLine(ZControl* parent, const ZString& title, ZString& text,
                                bool withCancel, const ZCharFilter* filter, bool masked) {
  ZEditDialog dialog(parent, ZString("EditDialogMultiLine"), title, text, withCancel, filter,
                     masked, kMultiLine, false);
  if (!dialog.RunModal()) return false;
  text = dialog.textEdit->GetText();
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
  text = dialog.textEdit->GetText();
  infoText = dialog.infoEdit->GetText();
  return true;
}

void ZEditDialog::ShowMultiLine(ZControl* parent, const ZString& title, const ZString& text) {
  ZEditDialog dialog(parent, ZString("EditDialogMultiLine"), title, text, false, nullptr, false,
                     kMultiLine, true);
  dialog.RunModal();
}
