#pragma once
// ZSplitter: a grid of cells, each holding a control, with bars between the columns and rows
// that the user drags to trade space between neighbours (GUI tag "splitter"). Column widths and
// row heights are pixel sizes shared out over the area at each layout pass, never below what a
// cell's control needs, and kept in the control state.

#include <cstdint>
#include <vector>

#include "gui/ZControl.h"

class ZSplitter : public ZControl {
 public:
  // One column or row: its size in pixels (0 while unset) and its minimum, recomputed at each
  // layout pass.
  struct Size {
    double size = 0.0;
    int32_t minimum = 1;
  };
  // Sizes at most this count as unset: a cell's control then gives its layout ratio.
  static constexpr double kUnsetSize = 1e-10;
  // Empty pixels on each side of a bar.
  static constexpr int32_t kBarMargin = 2;
  // Cursors over the bars.
  static constexpr int32_t kCursorBoth = 10;
  static constexpr int32_t kCursorRows = 11;
  static constexpr int32_t kCursorColumns = 12;

  ZSplitter(ZControl* parent, const ZString& id, bool framed);
  ~ZSplitter() override;

  // "background", then "columns" and "rows" (1 each by default); the children fill the cells
  // row by row.
  void LoadFromDescription(ZXMLItem& node) override;
  ZPoint GetMinimalClientSize() override;
  int32_t GetResizableAxes() override;
  void ApplyStyle() override;
  void Paint(ZDrawer& drawer) override;
  int32_t OnEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;
  // "row{n}" heights and "columns{n}" widths (the stored names), as doubles.
  bool StoreControlState(ZXMLItem& node) override;
  void LoadControlState(ZXMLItem& node) override;
  // Posts the splitter's first change event, as a panel does.
  void OnCollapsedStateChanged(bool collapsed) override;

  // Counts below 0 count as 0; cells and sizes beyond the new size go, new sizes are unset.
  // Relayouts once the window was laid out.
  void SetGridSize(int32_t columns, int32_t rows);
  // A cell outside the grid is ignored. An unset column or row size takes the control's
  // horizontal or vertical layout ratio.
  void SetCell(int32_t column, int32_t row, ZControl* control);

  int32_t Columns() const noexcept { return static_cast<int32_t>(columnSizes.size()); }
  int32_t Rows() const noexcept { return static_cast<int32_t>(rowSizes.size()); }
  ZControl* Cell(int32_t column, int32_t row) const;

  // Shares the available length out over the entries in proportion to their sizes, each at
  // least 1 and at most the length; then lifts entries below their minimum by taking from the
  // others' surplus, when that surplus covers the deficit. A length below 1 changes nothing.
  static void DistributeSizes(std::vector<Size>& entries, double available);
  // The bars under the point (control coordinates), -1 for none; with grab the offsets of the
  // point inside the hit bars are kept for a drag.
  void HitTestBars(ZPoint point, int32_t& column, int32_t& row, bool grab);
  // The bar widths: the style's splitter sizes plus the margins.
  int32_t ColumnBarWidth() const;
  int32_t RowBarHeight() const;

  std::vector<Size> columnSizes;
  std::vector<Size> rowSizes;
  int32_t draggedColumn = -1;
  int32_t draggedRow = -1;

 private:
  void ComputeMinimums();
  void Relayout();
  // The pair of entries either side of the dragged bar, given the wanted size of the first.
  static void DragPair(std::vector<Size>& entries, int32_t bar, int32_t wanted);
  int32_t WantedSize(const std::vector<Size>& entries, int32_t bar, int32_t along,
                     int32_t barWidth, int32_t grab) const;

  // Row by row.
  std::vector<std::vector<ZControl*>> cells_;
  int32_t grabX_ = 0;
  int32_t grabY_ = 0;
};
