#include "gui/ZLayoutKinds.h"

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/ZDescriptionReader.h"

ZGridLayout::ZGridLayout(ZControl& owner, int32_t columns) : ZLayout(owner), columns_(columns) {
  AddRow();
}

void ZGridLayout::AddRow() {
  rowHeights_.push_back(0);
  cells_.resize(static_cast<size_t>(std::max(columns_, 0)) * rowHeights_.size(), nullptr);
}

ZControl* ZGridLayout::CellAt(int32_t row, int32_t column) const noexcept {
  if (row < 0 || row >= Rows() || column < 0 || column >= columns_) return nullptr;
  return cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
}

void ZGridLayout::Advance(int32_t cells) {
  for (int32_t i = 0; i < cells; ++i) {
    if (++cursorColumn_ >= columns_) {
      cursorColumn_ = 0;
      ++cursorRow_;
    }
  }
  while (cursorRow_ >= Rows()) AddRow();
}

void ZGridLayout::Load(ZXMLItem& node) {
  ZLayout::Load(node);
  ZDescriptionReader in(node);
  int32_t columns = columns_;
  if (in.Int("columns", columns)) {
    // A grid needs a column; a hostile count must not size the cell array.
    columns_ = std::clamp(columns, 1, 1024);
    cells_.assign(static_cast<size_t>(columns_) * rowHeights_.size(), nullptr);
    cursorColumn_ = std::min(cursorColumn_, columns_ - 1);
  }
  bool present = false;
  const bool fill = in.Truth("verticalfill", present);
  if (present) verticalFill_ = fill;
}

void ZGridLayout::Attach(ZControl& control) {
  ZLayout::Attach(control);
  control.SetLayoutSpan(1, 1);
  if (columns_ <= 0) return;
  cells_[static_cast<size_t>(cursorRow_) * static_cast<size_t>(columns_) +
         static_cast<size_t>(cursorColumn_)] = &control;
  Advance(1);
}

void ZGridLayout::SetSpan(ZControl& control, int32_t count, bool advance) {
  control.SetLayoutSpan(count, control.LayoutSpanY());
  if (advance && count > 1) Advance(count - 1);
}

void ZGridLayout::LoadControlAttributes(ZControl& control, ZXMLItem& node) {
  ZDescriptionReader in(node);
  int32_t span = 0;
  if (in.Int("hspan", span)) {
    SetSpan(control, span, false);
    // Bounded by the grid: a hostile span must not add rows without end.
    if (span > 1) Advance(std::min(span, columns_) - 1);
  }
  if (in.Int("vspan", span)) control.SetLayoutSpan(control.LayoutSpanX(), span);
}

void ZLineLayout::LoadControlAttributes(ZControl& control, ZXMLItem& node) {
  ZDescriptionReader(node).Int("space", control.layoutCell);
}

void ZOccupyBorderLayout::Load(ZXMLItem& node) {
  ZLayout::Load(node);
  ZDescriptionReader in(node);
  in.Int("x1", left);
  in.Int("y1", top);
  in.Int("x2", right);
  bottom = top;
  in.Int("y1", bottom);
}
