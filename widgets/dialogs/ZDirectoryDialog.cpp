#include "widgets/dialogs/ZDirectoryDialog.h"

#include "gui/ZButtonBase.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZXMLItem.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/files/ZDirectoryTree.h"

namespace {

const ZXMLKey kRootKey("Root");
const ZXMLKey kPathKey("Path");

ZString DirectoryDialogId(const ZString& name) {
  ZString id("Directory_");
  id.Append(name);
  return id;
}

}  // namespace

ZDirectoryDialog::ZDirectoryDialog(ZControl& parent, const ZString& name, const ZString& title,
                                   const ZString& rootFolder, bool withButtons)
    : ZControl(parent.GuiRoot(), DirectoryDialogId(name)) {
  InitAsWindow(&parent, title, false, {}, {}, false);
  tree = new ZDirectoryTree(this, ZString("tree"), rootFolder, false, true);  // owned as child
  tree->minClientSize = {kMinTreeSize, kMinTreeSize};
  tree->RebuildRows();
  SetPrimaryChild(tree);
  customPanel = new ZPanel(this, ZString("custom"), false);
  if (withButtons) {
    auto* row = new ZSideLayout(*this, ZSideLayout::kBottom);  // in layouts
    okButton = new ZButton(this, ZString("Ok"), ZButton::kOk);
    okButton->minClientSize.y = ZButton::kDialogButtonHeight;
    okButton->SetDefault();
    cancelButton = new ZButton(this, ZString("Cancel"), ZButton::kCancel);
    cancelButton->minClientSize.y = ZButton::kDialogButtonHeight;
    row->Attach(*okButton);
    row->Attach(*cancelButton);
  }
  (new ZSideLayout(*this, ZSideLayout::kBottom))->Attach(*customPanel);
}

ZDirectoryDialog::~ZDirectoryDialog() = default;

ZString ZDirectoryDialog::GetSelectedPath() const { return tree->GetPath(tree->Selection()); }

bool ZDirectoryDialog::StoreControlState(ZXMLItem& node) {
  ZControl::StoreControlState(node);
  node.SetAttribute(kRootKey, ZVariant(tree->GetPath(nullptr)));
  node.SetAttribute(kPathKey, ZVariant(GetSelectedPath()));
  return true;
}

void ZDirectoryDialog::LoadControlState(ZXMLItem& node) {
  ZControl::LoadControlState(node);
  if (!tree->HasFlag(ZControlFlag::EnableSaveState)) return;
  if (node.HasAttribute(kRootKey))
    tree->SetRootPath(node.GetAttributeText(kRootKey, ZString()), false, true);
  if (node.HasAttribute(kPathKey)) tree->SelectPath(node.GetAttributeText(kPathKey, ZString()), false);
  // Applied once: a later load leaves the folder the user is in.
  tree->SetFlag(ZControlFlag::EnableSaveState, false);
}
