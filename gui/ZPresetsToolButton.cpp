#include "gui/ZPresetsToolButton.h"

ZPresetsToolButton::ZPresetsToolButton(const ZCaptionRef& caption)
    : ZToolButton(ZString("Presets"), caption, false, nullptr) {
  order = kOrder;
}

ZPresetsToolButton::~ZPresetsToolButton() {
  ZToolButtonPayload payload{nullptr, owner, this};
  destroyedEvent.ExecuteImmediately(&payload);
}
