#include "views/eq/ZGraphAreasLayer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/ZLockable.h"
#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZDrawerClipGuard.h"
#include "draw/ZFont.h"
#include "draw/blend/ZBlendMode.h"
#include "plugin/equalizer/ZGraphAreas.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr uint32_t kNameFlags = 9;  // centred both ways, broken into lines that fit

uint32_t AreaAlpha(uint32_t color, uint32_t alpha) noexcept {
  return (alpha & 0xFFu) << 24 | (color & 0xFFFFFFu);
}

ZString OneWordPerLine(const ZString& name) {
  ZString out = name;
  out.ReplaceChar(u' ', u'\n');
  return out;
}

}  // namespace

void ZGraphAreasLayer::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  ZLockGuard lock(Areas.GetLock(), true, true);
  const auto& areas = Areas.Areas;
  if (areas.empty()) return;
  const ZRect& plot = editor.PlotRect;
  const ZDrawerClipGuard clip(drawer, plot, true);
  if (clip.IsEmpty()) return;
  ZFont* font = drawer.GetFont(3);
  uint32_t style = 0;
  drawer.GetColor(style, 1);
  const uint32_t a = static_cast<uint32_t>(static_cast<int32_t>(Areas.Alpha * 255.0)) & 0xFFu;
  const uint32_t b = static_cast<uint32_t>(static_cast<int32_t>(Areas.BorderAlpha * 255.0)) & 0xFFu;
  double h = drawer.ScaleY(Areas.RowHeight);
  const double g = drawer.ScaleY(0);

  paintRows_.resize(areas.size());
  for (size_t i = 0; i < areas.size(); ++i) paintRows_[i] = areas[i]->Row;
  if (Areas.InvertRows || Areas.MaximizeRows) {
    int32_t lo = INT32_MAX;
    int32_t hi = INT32_MIN;
    for (const auto& area : areas) {
      if (!area->IsEnabled()) continue;
      lo = std::min(lo, area->Row);
      hi = std::max(hi, area->Row + area->Height);
    }
    if (lo > hi) return;
    for (size_t i = 0; i < areas.size(); ++i) {
      if (Areas.InvertRows) paintRows_[i] = lo + hi - areas[i]->Height - areas[i]->Row;
      if (Areas.MaximizeRows) paintRows_[i] -= lo;
    }
    if (Areas.MaximizeRows && hi > lo)
      h = (plot.y2 - plot.y1 - (hi - lo - 1) * g) / static_cast<double>(hi - lo);
  }
  const int32_t y0 = Areas.FromTop ? plot.y1 : plot.y2;
  const double s = g + (Areas.FromTop ? -h : h);
  const double vx0 = editor.ViewMinX.Get();
  const double vx1 = editor.ViewMaxX.Get();
  const double across = vx1 - vx0 != 0.0 ? (plot.x2 - plot.x1) / (vx1 - vx0) : 0.0;
  const auto column = [&](double p) {
    return static_cast<int32_t>((p - vx0) * across + plot.x1);
  };

  for (size_t i = 0; i < areas.size(); ++i) {
    const ZGraphArea& area = *areas[i];
    if (!area.IsEnabled()) continue;
    const int32_t xa = column(area.Minimum.GetNormalized());
    const int32_t xb = column(area.Maximum.GetNormalized());
    const int32_t r0 = static_cast<int32_t>(std::lround(paintRows_[i] * s));
    const int32_t r1 = static_cast<int32_t>(std::lround((paintRows_[i] + area.Height) * s));
    ZRect box{std::min(xa, xb), y0 - std::max(r0, r1), std::max(xa, xb), y0 - std::min(r0, r1)};
    const uint32_t f = ((area.Color >> 24) + 1) * a;
    ZRect fill = box;
    drawer.FillRectangle(fill, AreaAlpha(area.Color, f / 256), ZBlendModes::AlphaBlend);
    // Strong fills take white or black by their brightness, weak ones the style colour.
    uint32_t contrast = style;
    uint32_t t = style >> 24;
    if (f >= 32768) {
      const uint32_t grey = ZColorBytes::Luminance(area.Color) < 128 ? 255u : 0u;
      contrast = grey << 16 | grey << 8 | grey;
      t = a;
    }
    ZRect outline = box;
    drawer.Rectangle(outline, AreaAlpha(contrast, ((t + 1) * b) / 256), ZBlendModes::AlphaBlend);
    if (font == nullptr) continue;
    const int32_t space = area.Name.FindNoCase(ZString(" "), 0);
    const bool fits = space >= 0 &&
                      font->MeasureText(area.Name.Mid(0, space)).width <= box.x2 - box.x1 - 1;
    const uint32_t text = AreaAlpha(contrast, t);
    if (fits) {
      ZRect nameRect{box.x1 + 1, box.y1 + 1, box.x2 - 1, box.y2 - 1};
      drawer.AlignedTextOut(font, nameRect, area.Name, uint8_t{kNameFlags}, text,
                            ZBlendModes::AlphaBlend);
    } else {
      // One word per line, centred on the area and free to run past its sides.
      ZRect wordsRect{box.x1 - 999, box.y1 + 1, box.x2 + 999, box.y2 - 1};
      drawer.AlignedTextOut(font, wordsRect, OneWordPerLine(area.Name), uint8_t{kNameFlags}, text,
                            ZBlendModes::AlphaBlend);
    }
  }
}
