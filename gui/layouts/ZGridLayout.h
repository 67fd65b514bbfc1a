#pragma once

// ZGridLayout: cells of rows and columns, filled one after the other under a cursor that moves
// along the row and wraps to a new row. Column widths come from the controls in each column;
// ratio columns share what the fixed ones leave; rows take the height of their tallest control
// and, with vertical fill, ratio rows share the height left; rows made only of plastic controls
// take their height from the column widths. The grid takes the top of its rectangle.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/layouts/ZLayout.h"

class ZGridLayout : public ZLayout {
 public:
  ZGridLayout(ZControl& owner, int32_t columns);

  // Base attributes, "columns" (empties every cell; the controls stay listed), "verticalfill".
  void Load(ZXMLItem& node) override;
  // "hspan" (the spanned cells stay empty), "vspan".
  void LoadControlAttributes(ZControl& control, ZXMLItem& node) override;
  // Takes the cursor cell with span 1 by 1 and moves the cursor on.
  void Attach(ZControl& control) override;
  void Detach(ZControl& control) override { RemoveControl(control); }
  // Also empties the first cell holding the control.
  void RemoveControl(ZControl& control) override;
  // Sets the horizontal span; with advance the cursor moves past the extra cells.
  void SetSpan(ZControl& control, int32_t count, bool advance) override;
  ZRect Arrange(ZControl& owner, ZRect rect) override;
  void Measure(ZControl& owner, ZLayoutMeasure& values, const ZLayoutMetrics& metrics) override;
  int32_t GetResizableAxes() const override;

  // Appends an empty row; the cursor goes to its first cell.
  void AddRow();
  // Leaves the cursor cell empty.
  void SkipCell();

  int32_t Columns() const noexcept { return columns_; }
  int32_t Rows() const noexcept { return static_cast<int32_t>(rows_.size()); }
  ZPoint Cursor() const noexcept { return {cursorColumn_, cursorRow_}; }
  // The control in cell (row, column), or null.
  ZControl* CellAt(int32_t row, int32_t column) const noexcept;
  // The row heights of the last measurement or arrangement.
  int32_t RowHeight(int32_t row) const noexcept { return rows_[static_cast<size_t>(row)].height; }
  // The column widths of the last measurement.
  const std::vector<int32_t>& MeasuredColumnWidths() const noexcept { return measuredWidths_; }
  bool verticalFill = false;

 private:
  struct Row {
    int32_t height = 0;
    bool plastic = false;
  };
  // One cell on, wrapping at the column count; a move from a row not made yet makes it first.
  void Advance(int32_t cells);
  ZControl*& Cell(int32_t row, int32_t column) noexcept;
  // Resizes the cell storage to rows x columns; with clear every cell is emptied.
  void SizeCells(bool clear);
  // The span of a cell in column c, at most the columns left.
  int32_t SpanAt(const ZControl& control, int32_t column) const noexcept;
  // A plastic row takes the largest height its plastic cells have at their column widths.
  void PlasticRowHeights(const std::vector<int32_t>& widths);

  int32_t columns_;
  int32_t cursorRow_ = 0;
  int32_t cursorColumn_ = 0;
  std::vector<Row> rows_;
  // Small grids keep their cells here; larger ones move to the heap in steps of 64 cells.
  static constexpr size_t kInlineCells = 64;
  std::array<ZControl*, kInlineCells> inlineCells_{};
  std::vector<ZControl*> heapCells_;
  std::vector<int32_t> measuredWidths_;
};
