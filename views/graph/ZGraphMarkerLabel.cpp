// The name tag of a value mark (ZGraphMarkerLayer::PaintNameLabel).

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZFont.h"
#include "draw/blend/ZBlendMode.h"
#include "views/graph/ZGraphLayer.h"

namespace {

constexpr uint32_t kLabelTextFlags = 25;  // one line, centred both ways

int32_t Along(double p, int32_t from, int32_t to) noexcept {
  return static_cast<int32_t>(std::lround(p * (to - from + 1)));
}

}  // namespace

void ZGraphMarkerLayer::PaintNameLabel(ZGraphEditor& editor, ZDrawer& drawer, ZRect& q,
                                       bool across) {
  if ((Flags & kShowName) == 0 || Name.IsEmpty()) {
    HitRect = {0, 0, -1, -1};
    return;
  }
  ZFont* font = drawer.GetFont(-1);
  uint32_t color = 0;
  GetColor(color, editor, drawer);
  const ZTextExtent size = font != nullptr ? font->MeasureText(Name) : ZTextExtent{};
  const int32_t w = size.width;
  const int32_t h = size.height;
  const double p = LabelPosition;
  if (across) {
    if (LabelSide == 0) {
      q.x1 -= (w + 2) / 2;
      q.x2 = q.x1 + w + 1;
    } else if (LabelSide < 0) {
      q.x1 -= w + 2;
    } else {
      q.x2 += w + 2;
    }
    if (p == 0.0) {
      q.y2 = q.y1 + h + 7;
    } else if (p == 1.0) {
      q.y1 = q.y2 - h - 7;
    } else {
      q.y1 = q.y1 + Along(p, q.y1, q.y2) - (h + 8) / 2;
      q.y2 = q.y1 + h + 7;
    }
    ZRect box{q.x1 - 2, q.y1 - 1, q.x2 + 2, q.y2 + 1};
    drawer.FillRectangle(box, color, ZBlendModes::AlphaBlend);
  } else {
    if (LabelSide < 0) {
      q.y2 += h + 2;
    } else if (LabelSide == 0) {
      q.y1 -= (h + 2) / 2;
      q.y2 = q.y1 + h + 1;
    } else {
      q.y1 -= h + 2;
    }
    const int32_t where = p == 0.0 ? 0 : (p == 1.0 ? 2 : 1);
    if (where == 0) {
      q.x2 = q.x1 + w + 7;
    } else if (where == 2) {
      q.x1 = q.x2 - w - 7;
    } else {
      q.x1 = q.x1 + Along(p, q.x1, q.x2) - (w + 8) / 2;
      q.x2 = q.x1 + w + 8;
    }
    const int32_t d = (q.y2 - q.y1 + 1) / 2;
    const int32_t m = (q.y1 + q.y2) / 2;
    const int32_t x1 = q.x1, x2 = q.x2, y1 = q.y1, y2 = q.y2;
    // The tag and its point, by where it sits along the line and the side it lies on.
    const int32_t side = LabelSide < 0 ? 0 : (LabelSide == 0 ? 1 : 2);
    std::array<ZPoint, 6> tag{};
    size_t n = 0;
    const auto put = [&](std::initializer_list<ZPoint> points) {
      for (const ZPoint& point : points) tag[n++] = point;
    };
    switch (where * 3 + side) {
      case 0: put({{x1, y1}, {x1, y2}, {x2, y2}, {x2 + d, y1}}); break;
      case 1: put({{x1, y1}, {x1, y2}, {x2, y2}, {x2 + d, m}, {x2, y1}}); break;
      case 2: put({{x1, y1}, {x1, y2}, {x2 + d, y2}, {x2, y1}}); break;
      case 3: put({{x1, y2}, {x2, y2}, {x2 + d, y1}, {x1 - d, y1}}); break;
      case 4: put({{x1, y2}, {x2, y2}, {x2 + d, m}, {x2, y1}, {x1, y1}, {x1 - d, m}}); break;
      case 5: put({{x1, y1}, {x2, y1}, {x2 + d, y2}, {x1 - d, y2}}); break;
      case 6: put({{x2, y1}, {x2, y2}, {x1, y2}, {x1 - d, y1}}); break;
      case 7: put({{x2, y1}, {x2, y2}, {x1, y2}, {x1 - d, m}, {x1, y1}}); break;
      default: put({{x2, y1}, {x2, y2}, {x1 - d, y2}, {x1, y1}}); break;
    }
    drawer.FillPolygon(std::span<const ZPoint>(tag.data(), n), color, ZBlendModes::AlphaBlend,
                       ZPoint{0, 0});
  }
  HitRect = q;
  if (font == nullptr) return;
  const uint32_t grey = ZColorBytes::Luminance(color) < 128 ? 255u : 0u;
  const uint32_t text = (color & 0xFF000000u) | grey << 16 | grey << 8 | grey;
  ZRect nameRect = q;
  drawer.AlignedTextOut(font, nameRect, Name, uint8_t{kLabelTextFlags}, text, ZBlendModes::AlphaBlend);
}
