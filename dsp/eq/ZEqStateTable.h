#pragma once
// ZEqStateRow: the section states of one band instance's chain, a view into the block of its
// ZEqStateTable with room for the most sections its chains hold. ZEqStateTable: one channel's
// rows in one block. Rows the bands never fill leave their pages untouched; a block per row
// made every row resident through the allocator's headers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/eq/ZEqFilterChain.h"
#include "dsp/filters/ZFilter.h"

class ZEqStateRow {
 public:
  ZEqStateRow() = default;
  explicit ZEqStateRow(ZFilterState* room) noexcept : states_(room) {}

  int32_t Count() const noexcept { return count_; }
  const ZFilterState* Data() const noexcept { return states_; }
  ZFilterState& operator[](size_t index) noexcept { return states_[index]; }
  const ZFilterState& operator[](size_t index) const noexcept { return states_[index]; }

  // [audio thread] count states (within the row's room), zeroed when the row held another count.
  void Fit(int32_t count) noexcept;
  // No states; the room stays.
  void Clear() noexcept { count_ = 0; }
  // Zeroes the states in use.
  void Zero() noexcept;

 private:
  friend class ZEqStateTable;
  ZFilterState* states_ = nullptr;
  int32_t count_ = 0;
};

class ZEqStateTable {
 public:
  // States per row of a table for any chain: the most sections a chain holds.
  static constexpr int32_t kRowRoom = ZEqFilterChain::kMaxSections;

  // Rows of rowRoom states: the most sections the chains whose states it keeps hold.
  explicit ZEqStateTable(int32_t rowRoom = kRowRoom) noexcept : rowRoom_(rowRoom) {}

  // [set-up] At least rows rows; rows already there keep their states.
  void Reserve(int32_t rows);

  size_t size() const noexcept { return rows_.size(); }
  ZEqStateRow& operator[](size_t row) noexcept { return rows_[row]; }
  ZEqStateRow* begin() noexcept { return rows_.data(); }
  ZEqStateRow* end() noexcept { return rows_.data() + rows_.size(); }

 private:
  // Unset until a row is fitted: the bands fill few of the rows reserved for them.
  std::unique_ptr<std::byte[]> block_;
  std::vector<ZEqStateRow> rows_;
  int32_t rowRoom_;
};
