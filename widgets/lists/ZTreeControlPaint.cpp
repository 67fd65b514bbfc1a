// The tree's painting, its hit geometry and its cursor.

#include <algorithm>

#include "draw/ZDrawer.h"
#include "widgets/lists/ZListKeys.h"
#include "widgets/lists/ZListPainter.h"
#include "widgets/lists/ZTreeControl.h"

namespace {
// Restores the drawer's clip when it goes.
class ClipScope {
 public:
  ClipScope(ZDrawer& drawer, const ZRect& clip) : drawer_(drawer), saved_(drawer.GetClipRect()) {
    drawer.SetClipRect(clip);
  }
  ~ClipScope() { drawer_.SetClipRect(saved_); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  ZDrawer& drawer_;
  ZRect saved_;
};
}  // namespace

ZTreeControl::ItemGeometry ZTreeControl::GeometryOf(const ZTreeItem& item) const noexcept {
  const int32_t s = HasTreeFlag(kShowRoot) ? 1 : 0;
  const ZoomedGeometry& z = zoomed_;
  const int32_t left = clientRect.x1 + z.indentOrigin;
  const int32_t k = item.GetLevel();
  ItemGeometry g{};
  g.expanderLeft = left + (k + s - 1) * z.indent;
  g.checkLeft = left + (k + s) * z.indent;
  g.showsCheckBox = HasItemChecks() && item.Has(ZTreeItem::kItemHasCheckBox);
  g.captionLeft = g.showsCheckBox ? g.checkLeft + checkWidth + z.checkMargin - 1 : g.checkLeft;
  return g;
}

int32_t ZTreeControl::RowAt(ZPoint point) const noexcept {
  if (rowHeight <= 0) return -1;
  const int32_t offset = point.y - clientRect.y1 + ScrollPosition();
  if (offset < 0) return -1;
  const int32_t row = offset / rowHeight;
  return row < static_cast<int32_t>(rows_.size()) ? row : -1;
}

ZTreeControl::Part ZTreeControl::PartAt(ZTreeItem& item, int32_t x) {
  const ItemGeometry g = GeometryOf(item);
  // Both zones include their right edge.
  if (g.showsCheckBox && x >= g.checkLeft && x <= g.checkLeft + checkWidth) return Part::kCheckBox;
  if (!IsLeaf(item) && x >= g.expanderLeft && x <= g.expanderLeft + zoomed_.indent) {
    return Part::kExpander;
  }
  return Part::kRow;
}

int32_t ZTreeControl::GetCursorAt(ZPoint point, ZCursorImage** custom) {
  const int32_t row = RowAt(point);
  if (root_ != nullptr && row >= 0) {
    const Part part = PartAt(*rows_[static_cast<size_t>(row)], point.x);
    if (part == Part::kCheckBox || part == Part::kExpander) return ZListCursors::kHand;
  }
  return ZControl::GetCursorAt(point, custom);
}

void ZTreeControl::Paint(ZDrawer& drawer) {
  if (root_ == nullptr || rowHeight <= 0) return;
  const ZRect clip = drawer.GetClipRect().Intersect(clientRect);
  if (clip.IsEmpty()) return;
  ClipScope inClient(drawer, clip);
  const int32_t count = static_cast<int32_t>(rows_.size());
  for (int32_t row = ScrollPosition() / rowHeight; row < count; ++row) {
    const ZRect rect = RowRect(row);
    if (rect.y1 > clip.y2) break;
    const ZRect visible = rect.Intersect(clip);
    if (visible.IsEmpty()) continue;
    ClipScope inRow(drawer, visible);
    PaintRow(drawer, rect, visible, row);
  }
}

void ZTreeControl::PaintRow(ZDrawer& drawer, const ZRect& rowRect, const ZRect&, int32_t row) {
  ZTreeItem& item = *rows_[static_cast<size_t>(row)];
  const bool enabled = item.Has(ZTreeItem::kItemEnabled);
  uint8_t state = static_cast<uint8_t>(GetPaintState());
  if (!enabled) state = static_cast<uint8_t>(state & ~1u);
  uint8_t saved = 0;
  drawer.GetPaintState(saved);
  drawer.SetPaintState(state);
  ZListPainter& painter = ZListPainter::Current();
  const bool current = &item == currentItem_;
  painter.PaintRowBackground(*this, drawer, rowRect, current && enabled, current);

  const ItemGeometry g = GeometryOf(item);
  const ZRect checkBox{g.checkLeft, rowRect.y1 + rowHeight / 2 - checkWidth / 2,
                       g.checkLeft + checkWidth - 1,
                       rowRect.y1 + rowHeight / 2 - checkWidth / 2 + checkWidth - 1};
  if (drawLines != 0) {
    const ZoomedGeometry& z = zoomed_;
    int32_t lx = g.expanderLeft + z.lineOffset;
    const int32_t my = (rowRect.y1 + rowRect.y2) / 2;
    painter.PaintTreeLine(*this, drawer, lx, rowRect.y1, lx,
                          item.NextSibling() != nullptr ? rowRect.y2 : my);
    painter.PaintTreeLine(*this, drawer, lx, my, g.checkLeft - z.lineGap, my);
    if (!IsLeaf(item)) {
      const int32_t half = z.expanderSize / 2;
      const ZRect box{lx - half, my - half, lx - half + z.expanderSize,
                      my - half + z.expanderSize};
      painter.PaintTreeExpander(*this, drawer, box, item.Has(ZTreeItem::kItemOpen));
    }
    const ZTreeItem* last = HasTreeFlag(kShowRoot) ? nullptr : root_;
    for (const ZTreeItem* up = item.GetParent(); up != nullptr && up != last;
         up = up->GetParent()) {
      lx -= z.indent;
      if (up->NextSibling() != nullptr) {
        painter.PaintTreeLine(*this, drawer, lx, rowRect.y1, lx, rowRect.y2);
      }
    }
  }
  const uint8_t alignment = ZCaption::kAlignLeft;
  ZCaption::Paint(GetItemCaption(item), drawer,
                  ZRect{g.captionLeft, rowRect.y1, rowRect.x2, rowRect.y2}, &alignment, 255);
  if (g.showsCheckBox) painter.PaintCheckBox(*this, drawer, item.CheckState(), checkBox);
  drawer.SetPaintState(saved);
}

ZCaptionRef ZTreeControl::GetItemCaption(ZTreeItem& item) { return item.caption; }
