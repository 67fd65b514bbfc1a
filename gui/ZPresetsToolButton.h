#pragma once
// ZPresetsToolButton: the preset manager's "Presets" tool button. Its destruction is announced
// first (destroyedEvent, at once, with the button in the payload), so that whoever keeps it
// forgets it while it is still whole.

#include <cstdint>

#include "gui/ZToolButton.h"

class ZPresetsToolButton : public ZToolButton {
 public:
  static constexpr uint8_t kOrder = 156;

  explicit ZPresetsToolButton(const ZCaptionRef& caption);
  ~ZPresetsToolButton() override;

  ZEvent<ZToolButtonPayload> destroyedEvent;
};
