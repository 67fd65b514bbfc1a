#pragma once
// ZFloatRowArray: a list of float rows, each with its own length (a channel link grid, a kept
// gain per channel). Rows are resized by their owner; copies are deep.

#include <cstddef>
#include <cstdint>
#include <vector>

class ZFloatRowArray {
 public:
  // rows rows of columns values each; values already there are kept, new ones are 0.
  void Resize(int32_t rows, int32_t columns) {
    rows_.resize(static_cast<size_t>(rows > 0 ? rows : 0));
    for (std::vector<float>& row : rows_)
      row.resize(static_cast<size_t>(columns > 0 ? columns : 0));
  }
  void Fill(float value) {
    for (std::vector<float>& row : rows_) row.assign(row.size(), value);
  }
  void Assign(const ZFloatRowArray& other) { rows_ = other.rows_; }
  void Clear() noexcept { rows_.clear(); }

  int32_t RowCount() const noexcept { return static_cast<int32_t>(rows_.size()); }
  int32_t ColumnCount(int32_t row) const noexcept {
    return static_cast<int32_t>(rows_[static_cast<size_t>(row)].size());
  }
  float& At(int32_t row, int32_t column) noexcept {
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
  }
  float At(int32_t row, int32_t column) const noexcept {
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
  }

 private:
  std::vector<std::vector<float>> rows_;
};
