#include "editor/rack/ZPanelBinding.h"

#include "gui/ZControl.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZValueControl.h"

ZPanelBinding::ZPanelBinding(ZParameter& parameter, ZControl& shown, ZControl* edited)
    : parameter_(parameter), shown_(shown), edited_(edited) {
  parameter_.AttachControl(this);
  if (edited_ != nullptr) {
    edited_->changeEvents[0].AddListener(this, &ZPanelBinding::OnControlChanged);
  }
  parameter_.OnChangePosted.AddListener(this, &ZPanelBinding::OnParameterPosted);
  parameter_.Refresh();
  Show();
}

ZPanelBinding::~ZPanelBinding() {
  if (parameter_.GetControl() == this) parameter_.DetachControl();
}

void ZPanelBinding::SetEnabled(bool enabled) { shown_.SetEnabled(enabled); }

void ZPanelBinding::SetVisible(bool visible) {
  shown_.SetVisible(visible && (!alsoShown || alsoShown()));
}

void ZPanelBinding::SetOnState(bool on) {
  auto* box = dynamic_cast<ZCheckBox*>(edited_);
  if (box == nullptr || (box->GetState() != 0) == on) return;
  showing_ = true;
  box->SetState(ZCheckStateRef::Of(on ? 1 : 0));
  showing_ = false;
}

void ZPanelBinding::Show() {
  if (auto* value = dynamic_cast<ZValueControl*>(edited_)) {
    value->RefreshValue();
  } else if (dynamic_cast<ZCheckBox*>(edited_) != nullptr) {
    SetOnState(parameter_.GetNormalized() >= 0.5);
  } else {
    shown_.Invalidate();
  }
}

void ZPanelBinding::OnControlChanged(ZControlEventPayload*) {
  if (showing_) return;
  if (auto* box = dynamic_cast<ZCheckBox*>(edited_)) {
    parameter_.SetNormalized(box->GetState() != 0 ? 1.0 : 0.0);
  }
  parameter_.NotifyChanged(true, false, true);
}

void ZPanelBinding::OnParameterPosted(ZParameterEvent*) {
  parameter_.Refresh();
  Show();
}
