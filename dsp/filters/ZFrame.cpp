#include "dsp/filters/ZFrame.h"

void ZFrame::UpdateKeep() noexcept {
  // Clamped in double before the conversion, so that any overlap (NaN included) gives a
  // keep within 0 .. size - 1.
  const double kept = overlap_ * size_;
  const double upper = size_ - 1;
  keep_ = kept >= upper ? (size_ > 0 ? size_ - 1 : 0) : (kept > 0.0 ? static_cast<int32_t>(kept) : 0);
  keepRatio_ = size_ > 0 ? static_cast<double>(keep_) / size_ : 0.0;
  hopRatio_ = 1.0 - overlap_;
}
