#include "dsp/eq/ZEqBandLists.h"

#include <algorithm>

void ZEqBandValueList::Resize(int32_t n, int32_t channels) {
  count_ = std::max(n, 0);
  if (static_cast<int32_t>(rows_.size()) < count_) rows_.resize(static_cast<size_t>(count_));
  const auto width = static_cast<size_t>(std::max(channels, 0));
  for (int32_t i = 0; i < count_; ++i) rows_[static_cast<size_t>(i)].resize(width, 0.0);
}

void ZEqBandValueList::Fill(double value) noexcept {
  for (int32_t i = 0; i < count_; ++i) {
    std::fill(rows_[static_cast<size_t>(i)].begin(), rows_[static_cast<size_t>(i)].end(), value);
  }
}
