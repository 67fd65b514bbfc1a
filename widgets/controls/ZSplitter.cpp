#include "widgets/controls/ZSplitter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ZException.h"
#include "gui/ZInputEvent.h"
#include "gui/ZStyle.h"
#include "gui/ZStyleServices.h"
#include "io/ZXMLItem.h"

namespace {

// More columns or rows than any window can show: refused before anything is sized by them.
constexpr int32_t kMaxGridCount = 1024;

int32_t ReadCount(ZXMLItem& node, const char* key) {
  const ZXMLKey k(key);
  const int32_t count = node.HasAttribute(k) ? node.GetAttribute().GetInt() : 1;
  if (count > kMaxGridCount) {
    throw ZException(ZString("ZSplitter::LoadFromDescription"),
                     ZString("The splitter has more than 1024 columns or rows."), 0);
  }
  return count;
}

ZXMLKey SizeKey(const char* prefix, size_t index) {
  return ZXMLKey(ZString::FromUtf8(prefix + std::to_string(index)));
}

int32_t Whole(double v) { return static_cast<int32_t>(v); }

}  // namespace

ZSplitter::ZSplitter(ZControl* parent, const ZString& id, bool framed) : ZControl(parent, id) {
  SetFlag(ZControlFlag::TabStop, false);
  controlType = framed ? kPanel : kNoBackground;
  if (!framed) SetFlag(ZControlFlag::UseParentHelp, true);
  SetFlag(ZControlFlag::ExportSubHelp, true);
}

ZSplitter::~ZSplitter() = default;

void ZSplitter::LoadFromDescription(ZXMLItem& node) {
  // The grid's counts first: a refused one stops the load before any child is made.
  const int32_t columns = ReadCount(node, "columns");
  const int32_t rows = ReadCount(node, "rows");
  ZControl::LoadFromDescription(node);
  if (const ZXMLKey key("background"); node.HasAttribute(key)) {
    controlType = node.GetAttribute().GetInt() != 0 ? kControl : kNoBackground;
  }
  SetGridSize(columns, rows);
  if (columns < 1 || rows < 1) return;
  const std::vector<ZControl*> created = children;
  size_t next = 0;
  for (int32_t r = 0; r < rows && next < created.size(); ++r) {
    for (int32_t c = 0; c < columns && next < created.size(); ++c) SetCell(c, r, created[next++]);
  }
}

void ZSplitter::SetGridSize(int32_t columns, int32_t rows) {
  const auto c = static_cast<size_t>(std::max(columns, 0));
  const auto r = static_cast<size_t>(std::max(rows, 0));
  cells_.resize(r);
  for (std::vector<ZControl*>& line : cells_) line.resize(c, nullptr);
  rowSizes.resize(r);
  columnSizes.resize(c);
  Refresh();
}

ZControl* ZSplitter::Cell(int32_t column, int32_t row) const {
  if (row < 0 || row >= Rows() || column < 0 || column >= Columns()) return nullptr;
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void ZSplitter::SetCell(int32_t column, int32_t row, ZControl* control) {
  if (row < 0 || row >= Rows() || column < 0 || column >= Columns()) return;
  cells_[static_cast<size_t>(row)][static_cast<size_t>(column)] = control;
  if (control == nullptr) return;
  double& width = columnSizes[static_cast<size_t>(column)].size;
  if (width <= kUnsetSize) width = control->layoutRatio.x;
  double& height = rowSizes[static_cast<size_t>(row)].size;
  if (height <= kUnsetSize) height = control->layoutRatio.y;
}

int32_t ZSplitter::ColumnBarWidth() const {
  return ZStyleServices::GetMetric(*this, ZStyle::kVSplitterSize) + 2 * kBarMargin;
}

int32_t ZSplitter::RowBarHeight() const {
  return ZStyleServices::GetMetric(*this, ZStyle::kHSplitterSize) + 2 * kBarMargin;
}

void ZSplitter::ComputeMinimums() {
  for (Size& s : columnSizes) s.minimum = 0;
  for (Size& s : rowSizes) s.minimum = 0;
  for (size_t r = 0; r < cells_.size(); ++r) {
    for (size_t c = 0; c < cells_[r].size(); ++c) {
      const ZControl* control = cells_[r][c];
      // The borders that the cell's placement takes off, as the style raised them.
      const ZPoint need = control != nullptr
                              ? ZPoint{control->minimalSize.x + 2 * control->effectiveLayoutBorder.x,
                                       control->minimalSize.y + 2 * control->effectiveLayoutBorder.y}
                              : ZPoint{1, 1};
      columnSizes[c].minimum = std::max(columnSizes[c].minimum, need.x);
      rowSizes[r].minimum = std::max(rowSizes[r].minimum, need.y);
    }
  }
  for (Size& s : columnSizes) s.minimum += 1;
  for (Size& s : rowSizes) s.minimum += 1;
}

void ZSplitter::DistributeSizes(std::vector<Size>& entries, double available) {
  if (available < 1.0) return;
  double weight = 0.0;
  for (Size& e : entries) {
    e.size = std::max(e.size, static_cast<double>(e.minimum));
    weight += std::max(e.size, 1.0);
  }
  if (weight != available) {
    for (Size& e : entries) e.size = std::max(1.0, std::min(available, e.size * available / weight));
  }
  double deficit = 0.0;
  double surplus = 0.0;
  for (const Size& e : entries) {
    const double below = e.minimum - e.size;
    if (below > 0.0) deficit += std::trunc(below);
    if (e.size - e.minimum >= 1.0) surplus += e.size - e.minimum;
  }
  if (deficit < 1.0 || surplus < deficit) return;
  for (Size& e : entries) e.size = std::max(e.size, static_cast<double>(e.minimum));
  for (Size& e : entries) {
    if (deficit <= 0.0) break;
    const double give = std::min(std::max(e.size - e.minimum, 0.0), deficit);
    e.size -= give;
    deficit -= give;
  }
}

ZPoint ZSplitter::GetMinimalClientSize() {
  ZPoint result = ZControl::GetMinimalClientSize();
  ComputeMinimums();
  int32_t width = std::max(Columns() - 1, 0) * ColumnBarWidth();
  for (const Size& s : columnSizes) width += s.minimum;
  int32_t height = std::max(Rows() - 1, 0) * RowBarHeight();
  for (const Size& s : rowSizes) height += s.minimum;
  return {std::max(result.x, width), std::max(result.y, height)};
}

int32_t ZSplitter::GetResizableAxes() {
  int32_t axes = 0;
  for (const std::vector<ZControl*>& line : cells_) {
    for (const ZControl* control : line) {
      if (control == nullptr || !control->HasFlag(ZControlFlag::Visible)) continue;
      if (control->layoutRatio.x > 0) axes |= 1;
      if (control->layoutRatio.y > 0) axes |= 2;
    }
  }
  return axes;
}

void ZSplitter::ApplyStyle() {
  ZControl::ApplyStyle();
  ComputeMinimums();
  const ZRect& area = clientRect;
  const int32_t vw = ColumnBarWidth();
  const int32_t hw = RowBarHeight();
  DistributeSizes(columnSizes, (area.x2 - area.x1 + 1) - std::max(Columns() - 1, 0) * vw);
  DistributeSizes(rowSizes, (area.y2 - area.y1 + 1) - std::max(Rows() - 1, 0) * hw);
  int32_t y1 = 0;
  for (size_t r = 0; r < cells_.size(); ++r) {
    const int32_t y2 = Whole(y1 - 1 + rowSizes[r].size);
    int32_t x1 = 0;
    for (size_t c = 0; c < cells_[r].size(); ++c) {
      const int32_t x2 = Whole(x1 - 1 + columnSizes[c].size);
      if (ZControl* control = cells_[r][c]) {
        control->PlaceInRect({area.x1 + x1, area.y1 + y1, area.x1 + x2, area.y1 + y2});
      }
      x1 = x2 + 1 + vw;
    }
    y1 = y2 + 1 + hw;
  }
}

void ZSplitter::HitTestBars(ZPoint point, int32_t& column, int32_t& row, bool grab) {
  column = -1;
  row = -1;
  const ZRect& area = clientRect;
  if (!area.Contains(point)) return;
  const auto find = [grab](const std::vector<Size>& entries, int32_t start, int32_t at,
                           int32_t barWidth, int32_t& hit, int32_t& offset) {
    int32_t x = start;
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
      const int32_t bar = x + Whole(entries[i].size);
      if (at >= bar && at < bar + barWidth) {
        hit = static_cast<int32_t>(i);
        if (grab) offset = at - bar;
        return;
      }
      x = bar + barWidth;
    }
  };
  find(columnSizes, area.x1, point.x, ColumnBarWidth(), column, grabX_);
  find(rowSizes, area.y1, point.y, RowBarHeight(), row, grabY_);
}

void ZSplitter::Paint(ZDrawer& drawer) {
  ZControl::Paint(drawer);
  ZStyle* style = GetPaintStyle();
  if (style == nullptr) return;
  const ZRect& area = clientRect;
  const int32_t vs = ZStyleServices::GetMetric(*this, ZStyle::kVSplitterSize);
  const int32_t hs = ZStyleServices::GetMetric(*this, ZStyle::kHSplitterSize);
  int32_t x = area.x1;
  for (int32_t i = 0; Columns() >= 2 && i + 1 < Columns(); ++i) {
    const int32_t bar = x + Whole(columnSizes[static_cast<size_t>(i)].size);
    style->PaintSplitterBar(*this, drawer, {bar + kBarMargin, area.y1, bar + kBarMargin + vs - 1, area.y2},
                            2, i == draggedColumn);
    x = bar + ColumnBarWidth();
  }
  int32_t y = area.y1;
  for (int32_t i = 0; Rows() >= 2 && i + 1 < Rows(); ++i) {
    const int32_t bar = y + Whole(rowSizes[static_cast<size_t>(i)].size);
    style->PaintSplitterBar(*this, drawer, {area.x1, bar + kBarMargin, area.x2, bar + kBarMargin + hs - 1},
                            1, i == draggedRow);
    y = bar + RowBarHeight();
  }
}

int32_t ZSplitter::WantedSize(const std::vector<Size>& entries, int32_t bar, int32_t along,
                              int32_t barWidth, int32_t grab) const {
  int32_t wanted = along - grab;
  for (int32_t k = 0; k < bar; ++k) wanted -= Whole(entries[static_cast<size_t>(k)].size + barWidth);
  return wanted;
}

void ZSplitter::DragPair(std::vector<Size>& entries, int32_t bar, int32_t wanted) {
  Size& first = entries[static_cast<size_t>(bar)];
  Size& second = entries[static_cast<size_t>(bar) + 1];
  const int32_t total = Whole(first.size + second.size);
  first.size = std::max(std::min(wanted, total - second.minimum), first.minimum);
  second.size = total - first.size;
}

void ZSplitter::Relayout() {
  if (IsTopLevel()) {
    UpdateWindow();
    return;
  }
  Invalidate();
  if (HasFlag(ZControlFlag::Visible)) UpdatePlacementTree();
}

int32_t ZSplitter::OnEvent(ZInputEvent& event) {
  const ZPoint at{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  switch (event.type) {
    case ZInputEvent::kLeftDown: {
      int32_t column = -1;
      int32_t row = -1;
      HitTestBars(at, column, row, true);
      if (column < 0 && row < 0) return 1;
      draggedColumn = column;
      draggedRow = row;
      Invalidate();
      return 1;
    }
    case ZInputEvent::kLeftUp:
      draggedColumn = -1;
      draggedRow = -1;
      Invalidate();
      return 1;
    case ZInputEvent::kMouseMove: {
      if (!HasFlag(ZControlFlag::LeftPressed)) break;
      bool dragged = false;
      if (draggedColumn >= 0 && draggedColumn + 1 < Columns()) {
        DragPair(columnSizes, draggedColumn,
                 WantedSize(columnSizes, draggedColumn, at.x - clientRect.x1, ColumnBarWidth(), grabX_));
        dragged = true;
      }
      if (draggedRow >= 0 && draggedRow + 1 < Rows()) {
        DragPair(rowSizes, draggedRow,
                 WantedSize(rowSizes, draggedRow, at.y - clientRect.y1, RowBarHeight(), grabY_));
        dragged = true;
      }
      if (dragged) Relayout();
      return 1;
    }
    default:
      break;
  }
  return ZControl::OnEvent(event);
}

int32_t ZSplitter::GetCursorAt(ZPoint point, ZCursorImage** custom) {
  int32_t column = draggedColumn;
  int32_t row = draggedRow;
  if (column < 0 && row < 0) HitTestBars(point, column, row, false);
  if (column >= 0) return row >= 0 ? kCursorBoth : kCursorColumns;
  if (row >= 0) return kCursorRows;
  return ZControl::GetCursorAt(point, custom);
}

bool ZSplitter::StoreControlState(ZXMLItem& node) {
  ZControl::StoreControlState(node);
  for (size_t i = 0; i < rowSizes.size(); ++i) {
    node.SetAttribute(SizeKey("row", i), ZVariant(rowSizes[i].size));
  }
  for (size_t i = 0; i < columnSizes.size(); ++i) {
    node.SetAttribute(SizeKey("columns", i), ZVariant(columnSizes[i].size));
  }
  return true;
}

void ZSplitter::LoadControlState(ZXMLItem& node) {
  ZControl::LoadControlState(node);
  const auto read = [&node](std::vector<Size>& entries, const char* prefix) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (node.HasAttribute(SizeKey(prefix, i))) entries[i].size = node.GetAttribute().GetDouble();
    }
  };
  read(rowSizes, "row");
  read(columnSizes, "columns");
}

void ZSplitter::OnCollapsedStateChanged(bool) { PostChangeEvent(nullptr); }
