#include "dsp/eq/ZEqStateTable.h"

#include <algorithm>

void ZEqStateRow::Fit(int32_t count) noexcept {
  if (count == count_) return;
  count_ = std::max(count, 0);
  std::uninitialized_fill_n(states_, count_, ZFilterState{});
}

void ZEqStateRow::Zero() noexcept { std::fill_n(states_, count_, ZFilterState{}); }

void ZEqStateTable::Reserve(int32_t rows) {
  const auto count = static_cast<size_t>(std::max(rows, 0));
  if (count <= rows_.size()) return;
  const auto room = static_cast<size_t>(rowRoom_);
  auto block = std::make_unique_for_overwrite<std::byte[]>(count * room * sizeof(ZFilterState));
  auto* states = reinterpret_cast<ZFilterState*>(block.get());
  rows_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    ZEqStateRow& row = rows_[i];
    ZFilterState* moved = states + i * room;
    std::uninitialized_copy_n(row.states_, row.count_, moved);
    row.states_ = moved;
  }
  block_ = std::move(block);
}
