#include "gui/layouts/ZLineLayout.h"

#include <algorithm>

#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/ZDescriptionReader.h"
#include "gui/ZStyleServices.h"
#include "gui/layouts/ZLayoutDetail.h"

namespace {

using layout_detail::CeilDiv;
using layout_detail::Clamp32;
using layout_detail::IsPlastic;
using layout_detail::PlasticHeight;
using layout_detail::PlasticWidth;

bool Visible(const ZControl& c) { return layout_detail::Shown(&c); }
// A keep-aspect control with a positive minimal size: a row gives it the width of its shape.
bool TakesAspectWidth(const ZControl& c) {
  return (c.HasFlag(ZControlFlag::LayoutSaveRatioX) || c.HasFlag(ZControlFlag::LayoutSaveRatioY)) &&
         c.minimalSize.x > 0 && c.minimalSize.y > 0;
}

// A ratio share, capped by the scaled maximal extent (resizable) or minimal extent (not); the
// cell holds the control's border too.
int32_t RatioShare(const ZControl& c, int32_t length, int32_t ratio, int32_t ratioSum,
                   bool resizable, int32_t maximal, int32_t minimal, int32_t border) {
  int32_t share = layout_detail::Div(int64_t(length) * ratio, ratioSum);
  const int32_t limit = resizable ? maximal : minimal;
  if (limit != ZControl::kNoMaximalSize) {
    share = std::min(share, ZStyleServices::Scale(c, limit) + 2 * border);
  }
  return share;
}

}  // namespace

void ZLineLayout::LoadControlAttributes(ZControl& control, ZXMLItem& node) {
  ZDescriptionReader(node).Extent("space", control.layoutCell);
}

ZLineLayout::Sums ZLineLayout::MeasureColumn(int32_t width, const ZLayoutMetrics& metrics,
                                             int32_t spacing) {
  return MeasureLine(true, width, metrics, spacing);
}

ZLineLayout::Sums ZLineLayout::MeasureRow(int32_t height, const ZLayoutMetrics& metrics,
                                          int32_t spacing) {
  return MeasureLine(false, height, metrics, spacing);
}

ZLineLayout::Sums ZLineLayout::MeasureLine(bool column, int32_t thickness,
                                           const ZLayoutMetrics& metrics, int32_t spacing) {
  Sums sums;
  for (ZControl* c : Controls()) {
    if (!Visible(*c)) continue;
    ++sums.visible;
    const int32_t ratio = column ? c->layoutRatio.y : c->layoutRatio.x;
    if (IsPlastic(*c)) {
      const ZPoint border = c->effectiveLayoutBorder;
      const int32_t extent = column ? PlasticHeight(*c, thickness - 2 * border.x)
                                    : PlasticWidth(*c, thickness - 2 * border.y);
      (column ? c->size.y : c->size.x) = extent;
      // The line gives the control its border too.
      (ratio != 0 ? sums.plasticRatioTotal : sums.plasticFixedTotal) +=
          extent + 2 * (column ? border.y : border.x);
      sums.ratioSum += ratio;
    } else if (ratio != 0 && !(column && c->IsCollapsed())) {
      // Collapsing acts on the vertical axis only.
      sums.ratioSum += ratio;
    } else {
      sums.fixedTotal += column ? metrics.height(*c) : metrics.width(*c);
    }
    sums.fixedTotal += spacing + c->layoutCell;
  }
  return sums;
}

bool ZLineLayout::PlacedAlone(const ZRect& rect, int32_t visible) {
  if (visible > 1) return false;
  for (ZControl* c : Controls()) {
    if (Visible(*c)) c->PlaceInRect(rect);
  }
  return true;
}

void ZLineLayout::PlaceColumn(const ZRect& rect, int32_t fixed, int32_t ratioSum, int32_t spacing,
                              int32_t visible) {
  if (PlacedAlone(rect, visible)) return;
  const auto& list = Controls();
  // Keep-aspect controls have no rule of their own in a column.
  int32_t m = std::max(rect.y2 - rect.y1 + 1 - (fixed - spacing), 0);
  int32_t position = reverse ? rect.y2 : rect.y1;
  const int32_t n = static_cast<int32_t>(list.size());
  for (int32_t k = 0; k < n; ++k) {
    ZControl& c = *list[static_cast<size_t>(reverse ? n - 1 - k : k)];
    if (!Visible(c)) continue;
    int32_t height = 0;
    if (c.IsCollapsed() || c.layoutRatio.y == 0) {
      height = 2 * c.effectiveLayoutBorder.y + (c.IsCollapsed() ? c.collapsedSize.y : c.size.y);
    } else {
      height = RatioShare(c, m, c.layoutRatio.y, ratioSum, c.HasFlag(ZControlFlag::ResizableY),
                          c.maximalSize.y, c.minimalSize.y, c.effectiveLayoutBorder.y);
      m -= height;
      ratioSum -= c.layoutRatio.y;
    }
    if (reverse) {
      c.PlaceInRect({rect.x1, position - height + 1, rect.x2, position});
      position -= height + spacing + c.layoutCell;
    } else {
      c.PlaceInRect({rect.x1, position, rect.x2, position + height - 1});
      position += height + spacing + c.layoutCell;
    }
  }
}

void ZLineLayout::PlaceRow(const ZRect& rect, int32_t fixed, int32_t ratioSum, int32_t spacing,
                           int32_t visible) {
  if (PlacedAlone(rect, visible)) return;
  const auto& list = Controls();
  // Keep-aspect controls leave the fixed controls and the spacing their place too, and keep
  // back the minimal widths of the controls after them; one without a ratio was counted as
  // fixed, but takes its width from the length.
  int64_t length = rect.x2 - rect.x1 + 1 - (fixed - spacing);
  for (const ZControl* c : list) {
    if (Visible(*c) && c->layoutRatio.x == 0 && TakesAspectWidth(*c)) {
      length += OccupiedLayoutMetrics.width(*c);
    }
  }
  int32_t m = std::max(Clamp32(length), 0);
  int32_t position = reverse ? rect.x2 : rect.x1;
  const int32_t n = static_cast<int32_t>(list.size());
  for (int32_t k = 0; k < n; ++k) {
    const int32_t index = reverse ? n - 1 - k : k;
    ZControl& c = *list[static_cast<size_t>(index)];
    if (!Visible(c)) continue;
    int32_t width = 0;
    bool shares = false;
    const ZPoint minimal = c.minimalSize;
    if (TakesAspectWidth(c)) {
      int64_t later = 0;
      for (int32_t j = index + 1; j < n; ++j) later += list[static_cast<size_t>(j)]->minimalSize.x;
      // The shape gives the control's width; its cell holds its border too. Not below 0: the
      // controls after it may need more than is left.
      const int32_t bx = c.effectiveLayoutBorder.x;
      const int64_t g = m - later - 2 * bx;
      const int64_t cell = rect.y2 - rect.y1 - 2 * c.effectiveLayoutBorder.y + 1;
      width = std::max(Clamp32(std::min(g * minimal.y, int64_t(minimal.x) * cell) / minimal.y), 0) + 2 * bx;
      shares = true;
    } else if (index == 0 && c.HasFlag(ZControlFlag::FillRest)) {
      // Forward it is placed first and gets 1; in reverse it takes what the others left.
      width = position - rect.x1 + 1;
      shares = c.layoutRatio.x != 0;
    } else if (c.layoutRatio.x != 0) {
      width = RatioShare(c, m, c.layoutRatio.x, ratioSum, c.HasFlag(ZControlFlag::ResizableX),
                         c.maximalSize.x, c.minimalSize.x, c.effectiveLayoutBorder.x);
      shares = true;
    } else {
      width = c.OccupiedSize().x + 2 * c.effectiveLayoutBorder.x;
    }
    if (shares) {
      m -= width;
      ratioSum -= c.layoutRatio.x;
    }
    if (reverse) {
      c.PlaceInRect({position - width + 1, rect.y1, position, rect.y2});
      position -= width + spacing + c.layoutCell;
    } else {
      c.PlaceInRect({position, rect.y1, position + width - 1, rect.y2});
      position += width + spacing + c.layoutCell;
    }
  }
}

int32_t ZLineLayout::GetMinimalColumnLength(int32_t fixed, int32_t ratioSum,
                                            const ZLayoutMetrics& metrics, int32_t spacing) const {
  int32_t q = 0;
  if (ratioSum >= 1) {
    for (const ZControl* c : Controls()) {
      if (!Visible(*c) || IsPlastic(*c) || c->IsCollapsed() || c->layoutRatio.y < 1) continue;
      q = std::max(q, CeilDiv(int64_t(ratioSum) * metrics.height(*c), c->layoutRatio.y));
    }
  }
  return std::max(q + fixed - spacing, 0);
}

int32_t ZLineLayout::RowRatioLength(int32_t ratioSum, const ZLayoutMetrics& metrics) const {
  int32_t q = 0;
  if (ratioSum < 1) return q;
  for (const ZControl* c : Controls()) {
    if (!Visible(*c) || IsPlastic(*c) || c->layoutRatio.x <= 0) continue;
    q = std::max(q, CeilDiv(int64_t(ratioSum) * metrics.width(*c), c->layoutRatio.x));
  }
  return q;
}

int32_t ZLineLayout::Thickness(bool width, const ZLayoutMetrics& metrics) const {
  int32_t thickness = -1;
  for (const ZControl* c : Controls()) {
    if (Visible(*c)) thickness = std::max(thickness, width ? metrics.width(*c) : metrics.height(*c));
  }
  return thickness;
}

int32_t ZLineLayout::ResizableAxesOf(bool horizontal, bool vertical) const {
  int32_t axes = 0;
  for (ZControl* c : Controls()) {
    if (!Visible(*c)) continue;
    if (horizontal && c->layoutRatio.x > 0 && (c->GetResizableAxes() & 1) != 0) axes |= 1;
    if (vertical && c->layoutRatio.y > 0 && (c->GetResizableAxes() & 2) != 0) axes |= 2;
  }
  return axes;
}

// --- side layout ---

namespace {

[[noreturn]] void InvalidSideDirection() {
  throw ZException(ZString(), "Invalid side-layout direction.", 0);
}

}  // namespace

bool ZSideLayout::IsColumn() const {
  if (Side() < 0 || Side() > 3) InvalidSideDirection();
  return Side() <= 1;
}

void ZSideLayout::DeriveLonePlasticThickness(int32_t length) {
  if (Controls().size() != 1) return;
  ZControl& c = *Controls().front();
  if (!IsPlastic(c) || !Visible(c)) return;
  if (IsColumn()) {
    c.minimalSize.x = PlasticWidth(c, length);
  } else {
    c.minimalSize.y = PlasticHeight(c, length);
  }
}

ZRect ZSideLayout::Arrange(ZControl&, ZRect rect) {
  if (Controls().empty()) return rect;
  const bool column = IsColumn();
  const int32_t s = Spacing();
  DeriveLonePlasticThickness(column ? rect.y2 - rect.y1 + 1 : rect.x2 - rect.x1 + 1);
  const int32_t t = Thickness(column, OccupiedLayoutMetrics);
  if (t < 0) return rect;
  const Sums sums = column ? MeasureColumn(t, OccupiedLayoutMetrics, s)
                           : MeasureRow(t, OccupiedLayoutMetrics, s);
  if (t < 1) return rect;
  const int32_t fixed = sums.fixedTotal + sums.plasticFixedTotal;
  switch (Side()) {
    case 0:
      PlaceColumn({rect.x1, rect.y1, rect.x1 + t - 1, rect.y2}, fixed, sums.ratioSum, s, sums.visible);
      rect.x1 += t + s;
      break;
    case 1:
      PlaceColumn({rect.x2 - t + 1, rect.y1, rect.x2, rect.y2}, fixed, sums.ratioSum, s, sums.visible);
      rect.x2 -= t + s;
      break;
    case 2:
      PlaceRow({rect.x1, rect.y1, rect.x2, rect.y1 + t - 1}, fixed, sums.ratioSum, s, sums.visible);
      rect.y1 += t + s;
      break;
    default:
      PlaceRow({rect.x1, rect.y2 - t + 1, rect.x2, rect.y2}, fixed, sums.ratioSum, s, sums.visible);
      rect.y2 -= t + s;
      break;
  }
  return rect;
}

void ZSideLayout::Measure(ZControl&, ZLayoutMeasure& v, const ZLayoutMetrics& metrics) {
  if (Controls().empty()) return;
  const bool column = IsColumn();
  const int32_t s = Spacing();
  const int32_t t = Thickness(column, metrics);
  if (t < 0) return;
  const Sums sums = column ? MeasureColumn(t, metrics, s) : MeasureRow(t, metrics, s);
  if (t < 1) return;
  const int32_t fixed = sums.fixedTotal + sums.plasticFixedTotal;
  if (column) {
    v.consumedWidth += t + s;
    v.requiredWidth -= t + s;
    (Side() == 0 ? v.removableLeft : v.removableRight) = std::max(std::min(-v.requiredWidth, s), 0);
    v.removableTop = v.removableBottom = 0;
    v.requiredWidth = std::max(v.requiredWidth, 0);
    v.requiredHeight =
        std::max(v.requiredHeight, GetMinimalColumnLength(fixed, sums.ratioSum, metrics, s));
  } else {
    v.consumedHeight += t + s;
    v.requiredHeight -= t + s;
    (Side() == 2 ? v.removableTop : v.removableBottom) = std::max(std::min(-v.requiredHeight, s), 0);
    v.removableLeft = v.removableRight = 0;
    v.requiredHeight = std::max(v.requiredHeight, 0);
    v.requiredWidth = std::max({v.requiredWidth, RowRatioLength(sums.ratioSum, metrics) + fixed - s, 0});
  }
}

void ZSideLayout::MeasureMinimal(ZControl& owner, ZLayoutMeasure& values) {
  if (!Controls().empty()) {
    DeriveLonePlasticThickness(IsColumn() ? ZStyleServices::ScaleY(owner, owner.minClientSize.y)
                                          : ZStyleServices::ScaleX(owner, owner.minClientSize.x));
  }
  Measure(owner, values, MinimalLayoutMetrics);
}

int32_t ZSideLayout::GetResizableAxes() const {
  const bool column = Side() == 0 || Side() == 1;
  return column ? ResizableAxesOf(false, true) : ResizableAxesOf(true, false);
}

// --- stack layout ---

bool ZStackLayout::IsRow() const {
  bool row = Direction() == 0;
  if (swap) {
    const auto& list = Controls();
    const bool allAway = std::all_of(list.begin(), list.end(), [](const ZControl* c) {
      return !Visible(*c) || c->IsCollapsed();
    });
    if (allAway) row = !row;
  }
  return row;
}

ZRect ZStackLayout::Arrange(ZControl&, ZRect rect) {
  if (!Controls().empty()) {
    const int32_t s = Spacing();
    if (IsRow()) {
      const Sums sums = MeasureRow(rect.y2 - rect.y1 + 1, OccupiedLayoutMetrics, s);
      PlaceRow(rect, sums.fixedTotal + sums.plasticFixedTotal, sums.ratioSum, s, sums.visible);
    } else {
      const Sums sums = MeasureColumn(rect.x2 - rect.x1 + 1, OccupiedLayoutMetrics, s);
      PlaceColumn(rect, sums.fixedTotal + sums.plasticFixedTotal, sums.ratioSum, s, sums.visible);
    }
  }
  return {0, 0, -1, -1};
}

void ZStackLayout::Measure(ZControl&, ZLayoutMeasure& v, const ZLayoutMetrics& metrics) {
  if (Controls().empty()) return;
  const int32_t s = Spacing();
  const bool row = IsRow();
  const int32_t t = Thickness(!row, metrics);
  if (t >= 0) {
    if (row) {
      const Sums sums = MeasureRow(t, metrics, s);
      const int32_t e = sums.fixedTotal + sums.plasticFixedTotal + sums.plasticRatioTotal;
      v.consumedHeight += s + t;
      v.requiredHeight = std::max(v.requiredHeight - s - t, 0);
      v.requiredWidth = std::max({v.requiredWidth, RowRatioLength(sums.ratioSum, metrics) + e - s, 0});
    } else {
      const Sums sums = MeasureColumn(t, metrics, s);
      const int32_t e = sums.fixedTotal + sums.plasticFixedTotal + sums.plasticRatioTotal;
      v.consumedWidth += s + t;
      v.requiredWidth = std::max(v.requiredWidth - s - t, 0);
      v.requiredHeight =
          std::max(v.requiredHeight, GetMinimalColumnLength(e, sums.ratioSum, metrics, s));
    }
  }
  v.ClearRemovable();
}

int32_t ZStackLayout::GetResizableAxes() const { return ResizableAxesOf(true, true); }
