#include "dsp/filters/ZFrame.h"

int32_t ZFrameKeep(int32_t size, double overlap) noexcept {
  // Clamped in double before the conversion.
  const double kept = overlap * size;
  if (kept >= size - 1.0) return size > 0 ? size - 1 : 0;
  return kept > 0.0 ? static_cast<int32_t>(kept) : 0;
}

void ZFrame::UpdateKeep() noexcept {
  keep_ = ZFrameKeep(size_, overlap_);
  keepRatio_ = size_ > 0 ? static_cast<double>(keep_) / size_ : 0.0;
  hopRatio_ = 1.0 - overlap_;
}
