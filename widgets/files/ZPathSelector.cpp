#include "widgets/files/ZPathSelector.h"

#include "core/ZPath.h"
#include "gui/ZButtonBase.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZFile.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/dialogs/ZDirectoryDialog.h"
#include "widgets/files/ZDirectoryTree.h"

ZPathSelector::ZPathSelector(ZControl* parent, const ZString& name, const ZString& rootFolder)
    : ZPanel(parent, name, false), root_(rootFolder) {
  field = new ZEdit(this, ZString("path"), ZString(), true);  // owned as child
  field->SetFlag(ZControlFlag::UseParentHelp, true);
  SetPrimaryChild(field);
  field->changeEvents[0].AddListener(this, &ZPathSelector::OnFieldChanged);
  ZCaptionRef icon;
  icon.Modify().SetStdIcon(kSelectIcon);
  selectButton = new ZButton(this, ZString("select"), icon,
                             ZClickHandler(this, &ZPathSelector::OnSelect));
  selectButton->SetFlag(ZControlFlag::UseParentHelp, true);
  selectButton->layoutRatio.x = 0;
  selectButton->minClientSize.x = kButtonWidth;
  (new ZSideLayout(*this, ZSideLayout::kRight))->Attach(*selectButton);
}

ZPathSelector::~ZPathSelector() = default;

void ZPathSelector::PostChange() {
  changeEvents[0].Post(&ZEventQueue::Global(), ZControlEventPayload{nullptr, this, nullptr});
}

void ZPathSelector::OnFieldChanged(ZControlEventPayload*) { PostChange(); }

void ZPathSelector::OnCollapsedStateChanged(bool collapsed) {
  ZPanel::OnCollapsedStateChanged(collapsed);
  PostChange();
}

void ZPathSelector::OnSelect(ZClickEventPayload*) {
  ZDirectoryDialog dialog(*this, id, ZString("Select path"), root_, true);
  // The window starts at the field's folder, not at the one it saved.
  dialog.tree->SetFlag(ZControlFlag::EnableSaveState, false);
  const ZString text = field->GetText();
  dialog.tree->SelectPath(text.IsEmpty() ? root_ : CombinePath(root_, text), false);
  dialog.tree->SetFlag(ZControlFlag::EnableSaveState, false);
  if (dialog.ShowModal() != 1) return;
  field->SetText(ZFile::MakeRelativePath(dialog.GetSelectedPath(), root_));
  PostChange();
}

void ZPathSelector::LoadControlState(ZXMLItem& node) {
  ZPanel::LoadControlState(node);
  ZControlEventPayload payload{nullptr, this, nullptr};
  changeEvents[1].ExecuteImmediately(&payload);
}
