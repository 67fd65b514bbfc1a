#pragma once
// ZEnableToolButton: the switchable "Enable" tool button of an editor. Its bool either enables
// the target control itself (mode 0) or only the target's tool buttons that follow their
// owner's enabled flag (mode 1); a click applies it and repaints the target.

#include <cstdint>

#include "gui/ZToolButton.h"

class ZEnableToolButton : public ZToolButton {
 public:
  static constexpr uint8_t kOrder = 10;
  enum Mode : int32_t { kTargetEnabled = 0, kOwnerEnabledFlag = 1 };

  // Bound to the caller's bool (its own with null); target may be null. The bool is applied to
  // the target at once.
  ZEnableToolButton(const ZCaptionRef& caption, bool* enabled, ZControl* target, int32_t mode);

  // The bool into the target as the mode says; nothing without a target.
  virtual void Apply();
  // Listener of the click event: Apply, then the target repainted.
  void OnClick(ZToolButtonPayload* payload);

  ZControl* target;
  int32_t mode;
};
