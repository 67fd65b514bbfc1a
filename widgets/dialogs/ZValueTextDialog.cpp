#include "widgets/dialogs/ZValueTextDialog.h"

#include "gui/ZContainer.h"
#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLineLayout.h"
#include "values/ZValue.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZValueControl.h"
#include "widgets/dialogs/ZHostTempoSource.h"

ZValueTextDialog::ZValueTextDialog(ZControl& control, const ZValueTextRequest& request)
    : ZEditDialog(Unplaced{}, &control, request.name, request.prompt, request.initialText,
                  true, request.filter, false, kSingleLine, false),
      control_(control),
      entered_(request.entered) {
  panelArea_ = new ZContainer(this, ZString("Panels"));  // owned as child
  (new ZSideLayout(*this, ZSideLayout::kTop))->Attach(*panelArea_);
  accepted.AddListener(this, &ZValueTextDialog::OnAccepted);
  if (request.value != nullptr) request.value->PrepareTextEditor(*this);
  // A value without panels leaves no room for them.
  panelArea_->SetFlag(ZControlFlag::Visible, !panelArea_->children.empty());
  // Placed at its full size: Open shows it once, where it stays.
  PlaceBelow(control);
}

ZValueTextDialog::~ZValueTextDialog() = default;

std::unique_ptr<ZControl> ZValueTextDialog::Open(ZControl& control,
                                                 const ZValueTextRequest& request) {
  auto dialog = std::make_unique<ZValueTextDialog>(control, request);
  dialog->ShowWindow();
  return dialog;
}

ZControl& ZValueTextDialog::PanelArea() { return *panelArea_; }

double ZValueTextDialog::HostTempo() const {
  for (const ZControl* c = &control_; c != nullptr;) {
    if (const auto* source = dynamic_cast<const ZHostTempoSource*>(c)) return source->HostTempo();
    c = c->parent != nullptr && c->parent != c->GuiRoot() ? c->parent : c->ownerWindow;
  }
  return 0.0;
}

void ZValueTextDialog::OnAccepted(ZDialogEventPayload* payload) {
  if (payload != nullptr && payload->text != nullptr && entered_) entered_(*payload->text);
}
