#include "widgets/styles/ZStyleTrackerElement.h"

#include <algorithm>

#include "draw/ZDrawer.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "widgets/styles/ZStyleAttributes.h"
#include "widgets/styles/ZStyleKnobElement.h"

using detail::ReadStyleByte;
using detail::ReadStyleInt;

namespace {

// Paints element into rect with the clip narrowed to part; nothing when that is empty.
void PaintClipped(ZStyleElement& element, const ZControl& control, ZDrawer& drawer, const ZRect& rect,
                  const ZRect& part, const ZRect& clip, uint8_t paintState) {
  const ZRect shown = part.Intersect(clip);
  if (shown.IsEmpty()) return;
  drawer.SetClipRect(shown);
  element.PaintState(&control, drawer, rect, paintState, true);
}

}  // namespace

void ZStyleTrackerElement::Reset() {
  for (ZStyleElement* e : {&image, &selector, &valueButton, &pointer}) e->Reset();
}

void ZStyleTrackerElement::Load(ZXMLItem& item, ZStyle& style) {
  image.Load(*item.GetOrAddSubItem(ZString("image")), style, 0);
  selector.Load(*item.GetOrAddSubItem(ZString("selector")), style, 0);
  selectorOverlay = ReadStyleInt(item, "selectoroverlay", 0);
  borderSize = ReadStyleInt(item, "bordersize", 0);
  valueBorderSize = ReadStyleInt(item, "valuebordersize", 0);
  enableValueButton = ReadStyleByte(item, "enablevaluebutton", 0);
  if (enableValueButton != 0) {
    valueButton.Load(*item.GetOrAddSubItem(ZString("valuebutton")), style, 0);
    valueButton.RaiseNormalWidth(style, ZStyleKnobElement::kValueButtonWidth);
  }
  enablePointer = ReadStyleByte(item, "enablepointer", 0);
  if (enablePointer != 0) {
    resizePointerX = ReadStyleInt(item, "resizepointerx", 1);
    resizePointerY = ReadStyleInt(item, "resizepointery", 1);
    pointer.Load(*item.GetOrAddSubItem(ZString("pointer")), style, 0);
  }
}

ZStyleTrackerElement::Geometry ZStyleTrackerElement::GetGeometry(ZStyle& style, const ZRect& rect,
                                                                 bool showValueButton) const {
  Geometry g;
  g.track = rect;
  ZRect& r = g.track;
  if (showValueButton && enableValueButton != 0) {
    const ZSize vb = valueButton.NormalSize();
    if (vertical != 0) {
      const int32_t h = std::max(vb.height, style.ScaleY(16));
      g.valueButton = r;
      g.valueButton.y1 = r.y2 - h;
      r.y2 = r.y2 - h - 1;
    } else if (vb.width * 1.3 <= r.Width()) {
      g.valueButton = r;
      g.valueButton.x1 = r.x2 - vb.width;
      r.x2 = r.x2 - vb.width - 1;
    }
  }
  if (vertical != 0) {
    r.y1 += borderSize;
    r.y2 -= borderSize;
    g.start = r.y2;
    g.end = r.y1;
  } else {
    r.x1 += borderSize;
    r.x2 -= borderSize;
    g.start = r.x1;
    g.end = r.x2;
  }
  if (enablePointer != 0) {
    ZSize p = pointer.NormalSize();
    if (vertical != 0) {
      const int32_t w = r.Width();
      if (resizePointerX != 0 && w > p.width) {
        if (resizePointerY != 0 && p.width > 0) p.height = ((p.height + 1) * w - 1) / p.width;
        p.width = w;
      }
      g.start -= p.height / 2;
      g.end += p.height / 2;
    } else {
      const int32_t h = r.Height();
      if (resizePointerY != 0 && h > p.height) {
        if (resizePointerX != 0 && p.height > 0) p.width = ((p.width + 1) * h - 1) / p.height;
        p.height = h;
      }
      g.start += p.width / 2;
      g.end -= p.width / 2;
    }
    g.pointerSize = p;
  }
  const int32_t inward = vertical != 0 ? -valueBorderSize : valueBorderSize;
  g.start += inward;
  g.end -= inward;
  return g;
}

bool ZStyleTrackerElement::Paint(ZStyle& style, const ZControl& control, ZDrawer& drawer, double first,
                                 double second, const ZRect& rect, uint8_t paintState, bool showValueButton) {
  const ZRect clip = drawer.GetClipRect();
  Geometry g = GetGeometry(style, rect, showValueButton);
  if (!g.valueButton.IsEmpty()) valueButton.PaintState(&control, drawer, g.valueButton, paintState, true);

  ZRect& t = g.track;
  const int32_t span = g.end - g.start - 1;
  const auto pos = [&](double f) { return g.start + static_cast<int32_t>(span * f); };
  const bool v = vertical != 0;
  // low: the left or bottom end of the selected range; high: the right or top end.
  const int32_t low = first == kNoValue ? (v ? t.y2 : t.x1) : pos(first);
  const int32_t high = second == kNoValue ? (v ? t.y1 : t.x2) : pos(second);

  if (enablePointer != 0 && resizePointerY == 0) {
    const ZSize size = image.NormalSize();
    if (v) {
      t.x1 = (t.x1 + t.x2 - size.width + 1) / 2;
      t.x2 = t.x1 + size.width - 1;
    } else {
      t.y1 = (t.y1 + t.y2 - size.height + 1) / 2;
      t.y2 = t.y1 + size.height - 1;
    }
  }
  const ZRect selected = v ? ZRect{t.x1, high, t.x2, low} : ZRect{low, t.y1, high, t.y2};
  if (selectorOverlay != 0) {
    image.PaintState(&control, drawer, t, paintState, true);
  } else if (v) {
    PaintClipped(image, control, drawer, t, {t.x1, low + 1, t.x2, t.y2}, clip, paintState);
    PaintClipped(image, control, drawer, t, {t.x1, t.y1, t.x2, high - 1}, clip, paintState);
  } else {
    PaintClipped(image, control, drawer, t, {t.x1, t.y1, low - 1, t.y2}, clip, paintState);
    PaintClipped(image, control, drawer, t, {high + 1, t.y1, t.x2, t.y2}, clip, paintState);
  }
  PaintClipped(selector, control, drawer, t, selected, clip, paintState);
  drawer.SetClipRect(clip);

  if (enablePointer == 0 || control.controlType == ZControl::kProgressBar) return true;
  const ZSize p = g.pointerSize;
  const auto paintPointer = [&](int32_t at) {
    const ZRect r = v ? ZRect{(t.x1 + t.x2 - p.width + 1) / 2, at - p.height / 2, 0, 0}
                      : ZRect{at - p.width / 2, (t.y1 + t.y2 - p.height + 1) / 2, 0, 0};
    pointer.PaintState(&control, drawer, {r.x1, r.y1, r.x1 + p.width - 1, r.y1 + p.height - 1}, paintState, true);
  };
  if (second != kNoValue) paintPointer(high);
  if (first != kNoValue) paintPointer(low);
  return false;
}

double ZStyleTrackerElement::GetValueAt(ZStyle& style, const ZRect& rect, int32_t position,
                                        bool showValueButton) const {
  const Geometry g = GetGeometry(style, rect, showValueButton);
  if (g.end == g.start) return 0.0;  // no travel
  return double(position - g.start) / double(g.end - g.start);
}
