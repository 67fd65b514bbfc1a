#pragma once
// ZSplitter: a grid of cells, each holding a control, with a weight per column and per row
// (GUI tag "splitter"). Built by code: the grid size and the cells; its layout and dragging are
// the value editors'.

#include <vector>

#include "gui/ZControl.h"

class ZSplitter : public ZControl {
 public:
  // Weights at most this count as unset: a cell's control then gives its layout ratio.
  static constexpr double kUnsetWeight = 1e-10;

  ZSplitter(ZControl* parent, const ZString& id, bool framed);
  ~ZSplitter() override;

  // Counts below 0 count as 0; cells and records beyond the new size go, new weights are 0.
  // Relayouts once the window was laid out.
  void SetGridSize(int32_t columns, int32_t rows);
  // A cell outside the grid is ignored. An unset column or row weight takes the control's
  // horizontal or vertical layout ratio.
  void SetCell(int32_t column, int32_t row, ZControl* control);

  int32_t Columns() const noexcept { return static_cast<int32_t>(columnWeights.size()); }
  int32_t Rows() const noexcept { return static_cast<int32_t>(rowWeights.size()); }
  ZControl* Cell(int32_t column, int32_t row) const;

  std::vector<double> columnWeights;
  std::vector<double> rowWeights;

  // Posts the splitter's first change event, as a panel does.
  void OnCollapsedStateChanged(bool collapsed) override;

 private:
  // Row by row.
  std::vector<std::vector<ZControl*>> cells_;
};
