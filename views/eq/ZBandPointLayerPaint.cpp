// The band points' painting: the points from the last to the first (the first on top), their
// guides, width and dynamic bars, selection rings and handles, the rubber band and the label of
// the held point.

#include <algorithm>
#include <array>
#include <cmath>

#include "core/ZLockable.h"
#include "draw/ZBitmap.h"
#include "draw/ZColor.h"
#include "draw/ZDrawer.h"
#include "dsp/eq/ZEqShapeBase.h"
#include "gui/ZStyle.h"
#include "views/eq/ZBandPointLayer.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr int32_t kBandColorCount = 10;
constexpr int32_t kPointAlphaMetric = 41;
constexpr int32_t kGuideAlphaMetric = 42;
constexpr uint32_t kRubberOutline = 0xFF030000u;

const std::array<uint32_t, kBandColorCount>& BandColors() {
  static const std::array<uint32_t, kBandColorCount> table = [] {
    constexpr uint8_t hues[kBandColorCount] = {192, 160, 128, 96, 64, 32, 255, 224, 192, 160};
    std::array<uint32_t, kBandColorCount> colors{};
    for (int32_t i = 0; i < kBandColorCount; ++i) {
      uint32_t& c = colors[static_cast<size_t>(i)];
      ZColor::FromHSV(c, hues[i], 255, i % 2 == 0 ? 120 : 60);
      c |= 0xFF000000u;
    }
    return colors;
  }();
  return table;
}

uint32_t WithClampedAlpha(uint32_t color, uint32_t alpha) {
  return (color & 0x00FFFFFFu) | (std::min(alpha, 255u) << 24);
}

// A style alpha value; a style that leaves it unset draws at full alpha.
int32_t StyleAlpha(ZGraphEditor& editor, int32_t index) {
  ZStyle* style = editor.GetStyle();
  const int32_t value = style != nullptr ? style->GetMetric(index) : 0;
  return value > 0 ? std::min(value, 255) : 255;
}

uint32_t MaxChannel(uint32_t c) {
  return std::max({(c >> 16) & 0xFFu, (c >> 8) & 0xFFu, c & 0xFFu});
}

}  // namespace

struct ZBandPointLayer::Geometry {
  int32_t shortest;
  int32_t longest;
  int32_t half;  // bar half-thickness
  int32_t cap;   // end-cap half-height
};

uint32_t ZBandPointLayer::PointColor(int32_t index, uint32_t layerColor, uint32_t alpha,
                                     uint32_t pointAlpha, int32_t level) const {
  uint32_t rgb = layerColor & 0x00FFFFFFu;
  uint32_t bandAlpha = 255;
  if (index < kBandColorCount) {
    const uint32_t c = BandColors()[static_cast<size_t>(index)];
    const uint32_t m = MaxChannel(c);
    const auto l = static_cast<uint32_t>(level);
    if (m == 0) {
      rgb = (l << 16) | (l << 8) | l;
    } else {
      rgb = (((c >> 16) & 0xFFu) * l / m) << 16 | (((c >> 8) & 0xFFu) * l / m) << 8 |
            (c & 0xFFu) * l / m;
    }
    bandAlpha = c >> 24;
  }
  const uint32_t a = ((bandAlpha + 1) * ((alpha * (pointAlpha + 1)) / 256)) / 256;
  return WithClampedAlpha(rgb, a);
}

void ZBandPointLayer::PaintGuides(ZDrawer& drawer, const ZRect& plot, ZPoint p, uint32_t guide,
                                  uint32_t color) {
  const uint32_t c = (GuideOptions & kShowHandles) != 0 ? guide : color;
  const bool left = (GuideOptions & kGuideLeft) != 0, right = (GuideOptions & kGuideRight) != 0;
  const bool top = (GuideOptions & kGuideTop) != 0, bottom = (GuideOptions & kGuideBottom) != 0;
  if (left || right) {
    ZRect line{left ? plot.x1 : p.x, p.y, right ? plot.x2 : p.x, p.y};
    drawer.FillRectangle(line, c, ZBlendModes::AlphaBlend);
  }
  if (top || bottom) {
    ZRect line{p.x, top ? plot.y1 : p.y, p.x, bottom ? plot.y2 : p.y};
    drawer.FillRectangle(line, c, ZBlendModes::AlphaBlend);
  }
}

// The lengths of the bars on the two sides of a value v in 0..1 (0: no bar): symmetric, one
// side only, or directional (one bar, both short bars at the middle).
static void BarLengths(double v, bool directional, bool first, bool second, int32_t shortest,
                       int32_t longest, int32_t& a, int32_t& b) {
  const double span = longest - shortest;
  const auto whole = static_cast<int32_t>(std::rint(v * span + shortest));
  a = b = 0;
  if (!directional) {
    a = b = whole;
  } else if (first != second) {
    (first ? a : b) = whole;
  } else if (first) {
    if (std::abs(v - 0.5) < 0.001)
      a = b = shortest;
    else if (v > 0.5)
      b = static_cast<int32_t>(std::rint((v - 0.5) * 2.0 * span + shortest));
    else
      a = static_cast<int32_t>(std::rint(longest - v * 2.0 * span));
  }
}

void ZBandPointLayer::PaintBars(ZDrawer& drawer, int32_t index, ZPoint p, uint32_t color,
                                const Geometry& g) {
  const int32_t r = HandleRadius;
  if ((Options & kWidthHandles) != 0 && HasWidth(index)) {
    int32_t left = 0, right = 0;
    BarLengths(WidthOf(index), (Options & kWidthDirectional) != 0, (Options & kWidthLeft) != 0,
               (Options & kWidthRight) != 0, g.shortest, g.longest, left, right);
    for (const int32_t side : {-1, 1}) {
      const int32_t length = side < 0 ? left : right;
      if (length <= 0) continue;
      const int32_t end = p.x + side * length;
      ZRect bar{std::min(p.x + side * r, end), p.y - g.half, std::max(p.x + side * r, end),
                p.y + g.half};
      ZRect tick{end - g.half, p.y - g.cap, end + g.half, p.y + g.cap};
      drawer.FillRectangle(bar, color, ZBlendModes::AlphaBlend);
      drawer.FillRectangle(tick, color, ZBlendModes::AlphaBlend);
    }
  }
  if ((Options & kDynamicHandles) != 0 && HasDynamicsOn(index)) {
    int32_t up = 0, down = 0;
    // Directional: the gain's sign picks the bar, as the width's side of 0.5 does.
    BarLengths(DynamicValue(index), (Options & kDynamicDirectional) != 0,
               (Options & kDynamicDown) != 0, (Options & kDynamicUp) != 0, g.shortest, g.longest,
               down, up);
    for (const int32_t side : {-1, 1}) {
      const int32_t length = side < 0 ? up : down;
      if (length <= 0) continue;
      const int32_t end = p.y + side * length;
      ZRect bar{p.x - g.half, std::min(p.y + side * r, end), p.x + g.half,
                std::max(p.y + side * r, end)};
      ZRect tick{p.x - g.cap, end - g.half, p.x + g.cap, end + g.half};
      drawer.FillRectangle(bar, color, ZBlendModes::AlphaBlend);
      drawer.FillRectangle(tick, color, ZBlendModes::AlphaBlend);
    }
  }
}

void ZBandPointLayer::PaintMarker(ZDrawer& drawer, int32_t index, ZPoint p, uint32_t color,
                                  uint8_t alpha, const Geometry&) {
  if (const ZBitmap* icon = IconOf(index); icon != nullptr && icon->Width() > 0 &&
                                           icon->Height() > 0) {
    const ZSize size{drawer.ScaleX(icon->Width()), drawer.ScaleY(icon->Height())};
    HandleRadius = size.width / 2;
    if (size == icon->Size()) {
      const ZRect target{p.x - size.width / 2, p.y - size.height / 2,
                         p.x - size.width / 2 + size.width - 1,
                         p.y - size.height / 2 + size.height - 1};
      drawer.BitBlt(target, *icon, {0, 0}, alpha, ZBlendModes::AlphaBlend);
    } else {
      drawer.StretchBltCentered(p, *icon, size, alpha, ZBlendModes::AlphaBlend);
    }
    return;
  }
  drawer.FillCircle(p, HandleRadius, color, ZBlendModes::AlphaBlend);
}

void ZBandPointLayer::PaintLabel(ZGraphEditor& editor) {
  const PointerState& s = Pointers[0];
  ZString text;
  if (s.dynamic >= 0) {
    text = FormatDynamicGainLabel(s.dynamic);
  } else if (s.width >= 0) {
    text = FormatWidthLabel(s.width);
  } else {
    const int32_t i = s.point;
    const ZEqShapeBase& p = PointAt(i);
    if (LabelCallback) {
      text = LabelCallback(*this, i);
      if (!ExtendCallbackLabel) {
        editor.SetTooltip(text, 0);
        return;
      }
    } else {
      const double xy[2] = {p.X, p.Y};
      editor.FormatPoint(text, xy);
    }
    if ((Options & kWidthHandles) != 0 && HasWidth(i)) {
      text.Append(u'\n');
      text.Append(FormatWidthLabel(i));
    }
    if ((Options & kDynamicHandles) != 0 && HasDynamicsOn(i)) {
      text.Append(u'\n');
      text.Append(FormatDynamicGainLabel(i));
    }
  }
  editor.SetTooltip(text, 0);
}

void ZBandPointLayer::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  const int32_t count = PointCount();
  if (count == 0) return;
  const ZRect saved = drawer.GetClipRect();
  const ZRect clip = saved.Intersect(editor.PlotRect);
  if (clip.IsEmpty()) return;
  drawer.SetClipRect(clip);

  uint32_t layerColor = 0;
  GetColor(layerColor, editor, drawer);
  const uint32_t layerAlpha = layerColor >> 24;
  const auto pointAlpha = static_cast<uint32_t>(StyleAlpha(editor, kPointAlphaMetric));
  const auto guideAlpha = static_cast<uint32_t>(StyleAlpha(editor, kGuideAlphaMetric));
  const uint32_t guide = WithClampedAlpha(layerColor, ((layerAlpha + 1) * guideAlpha) / 256);
  HandleRadius = drawer.ScaleX(HandleSize);
  shortest_ = drawer.ScaleX(HandleSize + 10);
  longest_ = drawer.ScaleX(HandleSize + 50);
  const Geometry g{shortest_, longest_, drawer.ScaleX(3) / 2, drawer.ScaleX(6) / 2};
  uint32_t styleColor = 0;
  drawer.GetColor(styleColor, 1);
  const auto level = static_cast<int32_t>(std::clamp(MaxChannel(styleColor), 50u, 200u));

  // The held point's pixel is where the editor draws its cursor lines and label.
  ZPoint held{ZGraphEditor::kNearMouse, ZGraphEditor::kNearMouse};
  {
    ZLockGuard guard = ZLockGuard::FromPointer(GetPointLock(), true, false);
    for (int32_t i = count - 1; i >= 0; --i) {
      const ZEqShapeBase& point = PointAt(i);
      const ZPoint p{static_cast<int32_t>(std::lround(ToPixelX(point.X))),
                     static_cast<int32_t>(std::lround(ToPixelY(point.Y)))};
      if (i == Pointers[0].point) held = p;
      const uint32_t alpha = point.Enabled ? layerAlpha : layerAlpha * 51 / 256;
      const uint32_t color = PointColor(i, layerColor, alpha, pointAlpha, level);
      if (point.Enabled) {
        PaintGuides(drawer, editor.PlotRect, p, guide, color);
        PaintBars(drawer, i, p, color, g);
      }
      if ((GuideOptions & kShowHandles) == 0) continue;
      if (point.Selected) {
        const int32_t ring = drawer.ScaleX(8) + HandleRadius;
        const int32_t edge = 2 * ring + 1;
        if (RingMask.Width() != edge || RingMask.Height() != edge) {
          RingMask.SetSize({edge, edge});
          RingMask.Fill(0);
          RingMask.FillDiscToward({double(ring), double(ring)}, ring, 255);
          RingMask.FillDiscToward({double(ring), double(ring)}, HandleRadius, 0);
        }
        const ZRect target{p.x - ring, p.y - ring, p.x + ring, p.y + ring};
        drawer.AlphaMask(target, RingMask, {0, 0},
                         WithClampedAlpha(color, (((color >> 24) + 1) * 60) / 256),
                         ZBlendModes::AlphaBlend);
      }
      PaintMarker(drawer, i, p, color, static_cast<uint8_t>(alpha), g);
    }
    const PointerState& mouse = Pointers[0];
    if (mouse.rubberBand) {
      ZRect band{static_cast<int32_t>(std::lround(ToPixelX(SelectionRect.x1))),
                 static_cast<int32_t>(std::lround(ToPixelY(SelectionRect.y1))),
                 static_cast<int32_t>(std::lround(ToPixelX(SelectionRect.x2))),
                 static_cast<int32_t>(std::lround(ToPixelY(SelectionRect.y2)))};
      if (band.x1 > band.x2) std::swap(band.x1, band.x2);
      if (band.y1 > band.y2) std::swap(band.y1, band.y2);
      uint32_t fill = 0;
      drawer.GetColor(fill, 3);
      drawer.FillRectangle(band, WithClampedAlpha(fill, ((fill >> 24) * 50 + 50) / 256),
                           ZBlendModes::AlphaBlend);
      drawer.Rectangle(band, kRubberOutline, ZBlendModes::AlphaBlend);
    }
    if (mouse.Holds()) PaintLabel(editor);
    if (mouse.point >= 0) editor.TooltipPos = held;
  }
  drawer.SetClipRect(saved);
}
