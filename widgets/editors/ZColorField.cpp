#include "widgets/editors/ZColorField.h"

#include <algorithm>

#include "core/ZColorHSV.h"
#include "core/ZEvent.h"
#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZInputEvent.h"

namespace {

uint32_t OpaqueHsv(uint8_t h, uint8_t s, uint8_t v) noexcept { return ColorFromHSV(h, s, v); }

// Every pixel of the square from its column and its level from the bottom; one loop per mode,
// so that nothing but the colour is computed per pixel.
template <class Pixel>
void FillSquare(uint32_t* pixels, int32_t size, Pixel pixel) noexcept {
  for (int32_t y = 0; y < size; ++y) {
    const auto t = static_cast<uint8_t>(size - 1 - y);
    uint32_t* row = pixels + int64_t{y} * size;
    for (int32_t x = 0; x < size; ++x) row[x] = pixel(static_cast<uint8_t>(x), t);
  }
}

}  // namespace

ZColorField::ZColorField(ZControl* parent, const ZString& id)
    : ZControl(parent, id),
      square_(ZSize{kSquareSize, kSquareSize}),
      strip_(ZSize{kStripWidth, kSquareSize}) {
  controlType = kNoBackground;
  SetFlag(ZControlFlag::TabStop, false);
  RebuildStrip();
  RebuildSquare();
}

ZColorField::~ZColorField() = default;

uint8_t ZColorField::ModeChannel() const noexcept {
  return mode == kSaturation ? saturation : mode == kValue ? value : hue;
}

void ZColorField::RebuildStrip() {
  uint32_t* pixels = strip_.Pixels();
  for (int32_t j = 0; j < kSquareSize; ++j) {
    const auto c = static_cast<uint8_t>(j);
    const uint32_t color = mode == kSaturation ? OpaqueHsv(hue, c, value)
                           : mode == kValue    ? OpaqueHsv(hue, saturation, c)
                                               : OpaqueHsv(c, 255, 255);
    uint32_t* row = pixels + int64_t{kSquareSize - 1 - j} * kStripWidth;
    std::fill(row, row + kStripWidth, color);
  }
  strip_.SetChanged();
}

void ZColorField::RebuildSquare() {
  uint32_t* pixels = square_.Pixels();
  const uint8_t h = hue, s = saturation, v = value;
  if (mode == kSaturation)
    FillSquare(pixels, kSquareSize, [s](uint8_t x, uint8_t t) { return OpaqueHsv(x, s, t); });
  else if (mode == kValue)
    FillSquare(pixels, kSquareSize, [v](uint8_t x, uint8_t t) { return OpaqueHsv(x, t, v); });
  else
    FillSquare(pixels, kSquareSize, [h](uint8_t x, uint8_t t) { return OpaqueHsv(h, x, t); });
  square_.SetChanged();
}

void ZColorField::Paint(ZDrawer& drawer) {
  drawer.BitBlt(ZRect{0, 0, kSquareSize - 1, kSquareSize - 1}, square_, {0, 0}, 255,
                ZBlendModes::Copy);
  const uint8_t a = mode == kHue ? saturation : hue;
  const uint8_t b = mode == kValue ? saturation : value;
  const ZPoint marker{a, kSquareSize - 1 - b};
  const uint32_t under = square_.Pixels()[marker.x + int64_t{marker.y} * kSquareSize];
  const uint32_t grey = ZColorBytes::Luminance(under) < 128 ? 0x00FFFFFFu : 0u;
  drawer.Circle(marker, kMarkerRadius, (under & 0xFF000000u) | grey, ZBlendModes::AlphaBlend);
  drawer.BitBlt(ZRect{kStripX, 0, kStripX + kStripWidth - 1, kSquareSize - 1}, strip_, {0, 0}, 255,
                ZBlendModes::Copy);
  uint32_t tick = 0;
  drawer.GetColor(tick, 1);
  const int32_t y = kSquareSize - 1 - ModeChannel();
  ZRect left{kStripX - 8, y, kStripX - 1, y};
  ZRect right{kStripX + kStripWidth, y, kStripX + kStripWidth + 8, y};
  drawer.FillRectangle(left, tick, ZBlendModes::AlphaBlend);
  drawer.FillRectangle(right, tick, ZBlendModes::AlphaBlend);
}

int32_t ZColorField::OnEvent(ZInputEvent& event) {
  if (event.type != ZInputEvent::kLeftDown && event.type != ZInputEvent::kMouseMove)
    return ZControl::OnEvent(event);
  if (event.type == ZInputEvent::kMouseMove && (event.modifiers & ZInputEvent::kLeftButton) == 0)
    return 1;
  const int32_t x = event.point.x - windowPosition.x;
  const auto t = static_cast<uint8_t>(kSquareSize - 1 - std::clamp(event.point.y - windowPosition.y, 0, kSquareSize - 1));
  if (x > kLastSquareColumn) {
    (mode == kSaturation ? saturation : mode == kValue ? value : hue) = t;
    RebuildSquare();
  } else {
    const auto c = static_cast<uint8_t>(std::clamp(x, 0, kSquareSize - 1));
    if (mode == kHue) {
      saturation = c;
      value = t;
    } else if (mode == kSaturation) {
      hue = c;
      value = t;
    } else {
      hue = c;
      saturation = t;
    }
    RebuildStrip();
  }
  Invalidate();
  changeEvents[0].Post(&ZEventQueue::Global(), {nullptr, this, nullptr});
  return 1;
}
