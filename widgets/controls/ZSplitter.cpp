#include "widgets/controls/ZSplitter.h"

#include <algorithm>

ZSplitter::ZSplitter(ZControl* parent, const ZString& id, bool framed) : ZControl(parent, id) {
  SetFlag(ZControlFlag::TabStop, false);
  controlType = framed ? kPanel : kNoBackground;
  if (!framed) SetFlag(ZControlFlag::UseParentHelp, true);
  SetFlag(ZControlFlag::ExportSubHelp, true);
}

ZSplitter::~ZSplitter() = default;

void ZSplitter::SetGridSize(int32_t columns, int32_t rows) {
  const auto c = static_cast<size_t>(std::max(columns, 0));
  const auto r = static_cast<size_t>(std::max(rows, 0));
  cells_.resize(r);
  for (std::vector<ZControl*>& line : cells_) line.resize(c, nullptr);
  rowWeights.resize(r, 0.0);
  columnWeights.resize(c, 0.0);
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
  double& columnWeight = columnWeights[static_cast<size_t>(column)];
  if (columnWeight <= kUnsetWeight) columnWeight = control->layoutRatio.x;
  double& rowWeight = rowWeights[static_cast<size_t>(row)];
  if (rowWeight <= kUnsetWeight) rowWeight = control->layoutRatio.y;
}

void ZSplitter::OnCollapsedStateChanged(bool) { PostChangeEvent(nullptr); }
