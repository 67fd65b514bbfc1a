// ZButton: paint state, background and highlight, and the caption chosen for painting.

#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZButtonBase.h"
#include "gui/ZStyle.h"

namespace {

constexpr uint32_t kSwitchedColour = 0xFF00FF00;
constexpr uint32_t kUnswitchedColour = 0xFFFF0000;
constexpr uint32_t kPressedBit = ZStyle::kPressed;

void SetBit(uint8_t& bits, uint8_t bit, bool on) noexcept {
  bits = static_cast<uint8_t>(on ? bits | bit : bits & ~bit);
}

}  // namespace

uint32_t ZButton::GetPaintState() {
  const uint32_t state = ZButtonBase::GetPaintState() & ~kPressedBit;
  return IsSwitched() || IsPressed() ? state | kPressedBit : state;
}

bool ZButton::PaintStyleBackground(ZDrawer& drawer) {
  if (controlType != kNoBackground) {
    if (switchable && buttonColored) colour = IsSwitched() ? kSwitchedColour : kUnswitchedColour;
    return ZButtonBase::PaintStyleBackground(drawer);
  }
  if (backgroundAlpha != 0) PaintHighlight(drawer);
  return true;
}

void ZButton::PaintHighlight(ZDrawer& drawer) {
  const uint32_t state = GetPaintState();
  const bool pressed = (state & kPressedBit) != 0;
  if (pressedAlpha == 255) SetBit(styleBits, kStyleInverted, pressed);
  if (forcedInversion == 0 || forcedInversion == 1) {
    SetBit(styleBits, kStyleInverted, (forcedInversion == 1) != invertFlag);
  }
  const bool colourSet = (backgroundColor >> 24) != 0;
  const bool custom = colourSet || backgroundColorIndex != -1;
  uint32_t color = backgroundColor;
  if (!colourSet) drawer.GetColor(color, backgroundColorIndex != -1 ? backgroundColorIndex : 1);
  const bool full = colourSet && fullColorHighlight;
  const uint32_t a0 = color >> 24;
  uint32_t a;
  if (pressed) {
    if (pressedAlpha == 0) return;
    a = (a0 + 1) * pressedAlpha / 256;
    if (!custom) color = ContrastColor(color);
    if (!full) a = (a * 230 + 230) / 256;
  } else if ((state & ZStyle::kHighlighted) != 0) {
    a = (a0 + 1) * (full ? 100 : 30) / 256;
  } else if (faintHighlight) {
    a = (a0 + 1) * (full ? 100 : 10) / 256;
  } else {
    a = full ? a0 : 0;
  }
  const uint32_t alpha = (a + 1) * backgroundAlpha / 256;
  if (alpha == 0) return;
  ZRect rect = OccupiedRect();
  drawer.FillRectangle(rect, (alpha << 24) | (color & 0x00FFFFFFu), ZBlendModes::AlphaBlend);
}

ZCaptionRef ZButton::GetCaption(ZDrawer* drawer, ZPoint available) {
  ZLockGuard guard(GetLock(), true, true);
  if (available.x > 0 && drawer != nullptr && wideCaptionEnabled) {
    const ZCaptionRef& wide = alternativeCaptions[kWideCaption];
    ZPoint need;
    ZCaption::MeasureSize(wide, *drawer, need.x, need.y);
    if (need.x <= available.x && need.y <= available.y) return wide;
  }
  if (alternateState_.Get()) return alternativeCaptions[kAlternateCaption];
  if (hasSwitchedCaption && switchState_.Get()) return alternativeCaptions[kSwitchedCaption];
  return ZButtonBase::GetCaption(drawer, available);
}
