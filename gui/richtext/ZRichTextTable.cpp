// Table rows and cells: column widths (autosized, fixed, percent and shared free cells), their
// sizing and painting.
#include <algorithm>
#include <climits>

#include "draw/ZDrawer.h"
#include "gui/richtext/ZRichTextArithmetic.h"
#include "values/ZRichTextElements.h"

namespace M = ZRichTextArithmetic;

namespace {

int32_t Insets(ZDrawer& drawer, int32_t padding, int32_t border) {
  return M::Add(M::Add(drawer.ScaleX(padding), drawer.ScaleX(padding)),
                M::Add(drawer.ScaleX(border), drawer.ScaleX(border)));
}

// A pixel or metric height with a value.
bool HasFixedHeight(const ZRichTextSize& size) noexcept {
  return (size.mode == ZRichTextSize::kPixels && size.value != 0) ||
         size.mode == ZRichTextSize::kMetric;
}

int32_t FixedHeight(ZDrawer& drawer, const ZRichTextSize& size) {
  return size.mode == ZRichTextSize::kMetric ? drawer.GetMetric(size.metric)
                                             : drawer.ScaleY(size.value);
}

}  // namespace

// Cells.

int32_t ZRichTextTableCell::Inset(ZDrawer& drawer) const { return Insets(drawer, padding, border); }

int32_t ZRichTextTableCell::Layout(ZRichTextPaintContext& context, int32_t width,
                                   int32_t available) {
  const int32_t inset = Inset(*context.drawer);
  const int32_t inner = M::Sub(available, inset);
  const int32_t stacked = ZRichTextGroup::Layout(context, M::Sub(width, inset), inner);
  height = M::Add(inset, std::min(inner, stacked));
  return height;
}

int32_t ZRichTextTableCell::MeasureHeight(ZRichTextPaintContext& context, int32_t width,
                                          int32_t& used) {
  const int32_t inset = Inset(*context.drawer);
  const int32_t total = ZRichTextGroup::MeasureHeight(context, M::Sub(width, inset), used);
  used = M::Add(used, inset);
  return M::Add(total, inset);
}

int32_t ZRichTextTableCell::GetMinWidth(ZRichTextPaintContext& context) {
  ZDrawer& drawer = *context.drawer;
  int32_t widest = ZRichTextGroup::GetMinWidth(context);
  if (width.mode == ZRichTextSize::kPixels) widest = std::max(widest, drawer.ScaleX(width.value));
  if (width.mode == ZRichTextSize::kMetric)
    widest = std::max(widest, drawer.GetMetric(width.metric));
  return M::Add(widest, Inset(drawer));
}

int32_t ZRichTextTableCell::GetMinHeight(ZRichTextPaintContext& context) {
  return M::Add(Inset(*context.drawer), ZRichTextGroup::GetMinHeight(context));
}

void ZRichTextTableCell::Paint(ZRichTextPaintContext& context, const platform::NativeRect& rect,
                               bool inverted) {
  ZDrawer& drawer = *context.drawer;
  const int32_t p = drawer.ScaleX(padding);
  const int32_t b = drawer.ScaleX(border);
  const bool content = PaintBackground(context, rect, inverted, b, borderAlpha);
  const int32_t by = M::Add(p, b);
  const ZRect inner{M::Add(rect.x1, by), M::Add(rect.y1, by), M::Sub(rect.x2, by),
                    M::Sub(rect.y2, by)};
  const int32_t t = M::Sub(M::Sub(height, M::Add(by, by)), 1);
  int32_t top = inner.y1;
  if (valign == 2) {
    top = std::max(top, M::Sub(inner.y2, t));
  } else if (valign == 1) {
    const int32_t g = M::Clamp((int64_t{rect.y1} + rect.y2 - t + 1) / 2);
    if (g > top) top = g;
  }
  PaintChildren(context, inner.x1, top, inner.x2, content);
}

// Rows.

int32_t ZRichTextTableRow::Inset(ZDrawer& drawer) const { return Insets(drawer, padding, border); }

int32_t ZRichTextTableRow::Spaces() const noexcept {
  return children.empty()
             ? 0
             : M::Clamp(int64_t{static_cast<int32_t>(children.size()) - 1} * cellSpaces);
}

int32_t ZRichTextTableRow::AssignFixedWidths(ZRichTextPaintContext& context) {
  ZDrawer& drawer = *context.drawer;
  int32_t fixed = 0;
  int32_t claimed = 0;
  int32_t free = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    ZRichTextTableCell& cell = Cell(i);
    if (cell.autosize != 0) {
      int32_t used = 0;
      cell.MeasureHeight(context, INT_MAX, used);
      cell.columnWidth = M::Add(used, cell.Inset(drawer));
      fixed = M::Add(fixed, cell.columnWidth);
    } else if (cell.width.mode == ZRichTextSize::kPercent) {
      claimed = M::Add(claimed, cell.width.value);
      if (cell.width.value == 0) ++free;
    } else {
      const int32_t base = cell.width.mode == ZRichTextSize::kMetric
                               ? drawer.GetMetric(cell.width.metric)
                               : drawer.ScaleX(cell.width.value);
      cell.columnWidth = M::Add(base, cell.Inset(drawer));
      fixed = M::Add(fixed, cell.columnWidth);
    }
  }
  int32_t remaining = 100 - claimed;
  for (size_t i = 0; i < children.size() && free > 0; ++i) {
    ZRichTextTableCell& cell = Cell(i);
    if (!cell.IsPercent() || cell.width.value != 0) continue;
    const int32_t share = remaining / free;
    cell.width.value = share;
    remaining -= share;
    --free;
  }
  return fixed;
}

void ZRichTextTableRow::AssignPercentWidths(int32_t area) {
  for (size_t i = 0; i < children.size(); ++i) {
    ZRichTextTableCell& cell = Cell(i);
    if (cell.IsPercent()) cell.columnWidth = M::Percent(area, cell.width.value);
  }
}

int32_t ZRichTextTableRow::Layout(ZRichTextPaintContext& context, int32_t width,
                                  int32_t available) {
  ZDrawer& drawer = *context.drawer;
  const int32_t inset = Inset(drawer);
  const int32_t fixed = AssignFixedWidths(context);
  AssignPercentWidths(M::Sub(M::Sub(M::Sub(width, inset), fixed), Spaces()));
  int32_t tallest = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    ZRichTextTableCell& cell = Cell(i);
    tallest = std::max(tallest, cell.Layout(context, cell.columnWidth, M::Sub(available, inset)));
  }
  height = M::Add(inset, tallest);
  if (heightSize.IsGiven()) {
    int32_t given = 0;
    if (heightSize.mode == ZRichTextSize::kPercent) {
      given = M::Percent(available, heightSize.value);
    } else {
      given = std::min(available, FixedHeight(drawer, heightSize));
    }
    height = std::max(height, given);
  }
  return height;
}

int32_t ZRichTextTableRow::MeasureHeight(ZRichTextPaintContext& context, int32_t width,
                                         int32_t& used) {
  ZDrawer& drawer = *context.drawer;
  if (HasFixedHeight(heightSize)) {
    used = GetMinWidth(context);
    return FixedHeight(drawer, heightSize);
  }
  const int32_t inset = Inset(drawer);
  const int32_t fixed = AssignFixedWidths(context);
  AssignPercentWidths(M::Sub(M::Sub(M::Sub(width, inset), Spaces()), fixed));
  int32_t tallest = 0;
  int32_t needed = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    ZRichTextTableCell& cell = Cell(i);
    int32_t cellUsed = 0;
    tallest = std::max(tallest, cell.MeasureHeight(context, cell.columnWidth, cellUsed));
    if (cell.IsPercent() && cell.width.value > 0)
      needed = std::max(needed, M::NeededFor(cellUsed, cell.width.value));
  }
  used = M::Add(M::Add(M::Add(inset, Spaces()), fixed), needed);
  return M::Add(tallest, inset);
}

int32_t ZRichTextTableRow::GetMinWidth(ZRichTextPaintContext& context) {
  const int32_t fixed = AssignFixedWidths(context);
  int32_t needed = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    ZRichTextTableCell& cell = Cell(i);
    if (cell.IsPercent() && cell.width.value > 0)
      needed = std::max(needed, M::NeededFor(cell.GetMinWidth(context), cell.width.value));
  }
  return M::Add(M::Add(M::Add(fixed, needed), Inset(*context.drawer)), Spaces());
}

int32_t ZRichTextTableRow::GetMinHeight(ZRichTextPaintContext& context) {
  if (HasFixedHeight(heightSize)) return FixedHeight(*context.drawer, heightSize);
  int32_t tallest = 0;
  for (size_t i = 0; i < children.size(); ++i)
    tallest = std::max(tallest, Cell(i).GetMinHeight(context));
  return M::Add(tallest, Inset(*context.drawer));
}

void ZRichTextTableRow::Paint(ZRichTextPaintContext& context, const platform::NativeRect& rect,
                              bool inverted) {
  ZDrawer& drawer = *context.drawer;
  const int32_t by = M::Add(drawer.ScaleX(padding), drawer.ScaleX(border));
  const bool content = PaintBackground(context, rect, inverted, drawer.ScaleX(border), borderAlpha);
  const ZRect inner{M::Add(rect.x1, by), M::Add(rect.y1, by), M::Sub(rect.x2, by),
                    M::Sub(rect.y2, by)};
  const int32_t fixed = AssignFixedWidths(context);
  AssignPercentWidths(M::Sub(M::Sub(M::Span(inner.x1, inner.x2), fixed), Spaces()));
  int32_t x = inner.x1;
  for (size_t i = 0; i < children.size(); ++i) {
    ZRichTextTableCell& cell = Cell(i);
    cell.Paint(context, ZRect{x, inner.y1, M::Sub(M::Add(x, cell.columnWidth), 1), inner.y2},
               content);
    x = M::Add(M::Add(x, cell.columnWidth), cellSpaces);
  }
}
