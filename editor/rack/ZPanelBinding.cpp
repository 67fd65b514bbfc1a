#include "editor/rack/ZPanelBinding.h"

#include "gui/ZControl.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/values/ZParameterBinding.h"

ZPanelBinding::ZPanelBinding(ZParameter& parameter, ZControl& shown, ZControl* edited)
    : parameter_(parameter), shown_(shown), edited_(edited) {
  // A panel edits every parameter it shows, whatever the parameter's own binding flags.
  if (edited_ != nullptr) {
    ZParameterBinding::AttachControl(
        parameter_, *edited_,
        static_cast<uint8_t>(parameter_.GetFlagsA() | ZParameterBinding::kFollowsControl));
  }
  parameter_.AttachControl(this);
  parameter_.OnChangePosted.AddListener(this, &ZPanelBinding::OnParameterPosted);
  parameter_.Refresh();
}

ZPanelBinding::~ZPanelBinding() {
  if (parameter_.GetControl() == this) parameter_.DetachControl();
}

void ZPanelBinding::SetEnabled(bool enabled) { shown_.SetEnabled(enabled); }

void ZPanelBinding::SetVisible(bool visible) {
  shown_.SetVisible(visible && (!alsoShown || alsoShown()));
}

void ZPanelBinding::SetOnState(bool on) {
  // Storing the state fires none of the box's change events, so no edit is heard back.
  if (auto* box = dynamic_cast<ZCheckBox*>(edited_)) box->SetState(ZCheckStateRef::Of(on ? 1 : 0));
}

void ZPanelBinding::OnParameterPosted(ZParameterEvent*) { parameter_.Refresh(); }
