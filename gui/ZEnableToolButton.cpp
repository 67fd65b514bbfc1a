#include "gui/ZEnableToolButton.h"

#include "gui/ZControl.h"

ZEnableToolButton::ZEnableToolButton(const ZCaptionRef& caption, bool* enabled, ZControl* targetControl,
                                     int32_t applyMode)
    : ZToolButton(ZString("Enable"), caption, true, enabled), target(targetControl), mode(applyMode) {
  order = kOrder;
  clickEvent.AddListener(this, &ZEnableToolButton::OnClick);
  // The target shows the bound state from the start, not only after the first click.
  Apply();
}

void ZEnableToolButton::Apply() {
  if (target == nullptr) return;
  const bool on = checked.Get();
  if (mode == kOwnerEnabledFlag) {
    target->SetToolButtonsEnabled(on);
  } else {
    target->SetEnabled(on);
  }
}

void ZEnableToolButton::OnClick(ZToolButtonPayload*) {
  if (target == nullptr) return;
  Apply();
  target->Refresh();
}
