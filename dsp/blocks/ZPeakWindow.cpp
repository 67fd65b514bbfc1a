#include "dsp/blocks/ZPeakWindow.h"

#include <algorithm>

void ZPeakWindow::Reset(int32_t count, bool force) {
  const int32_t n = std::max(count, 1);
  const bool resized = n != count_;
  if (resized) {
    values_.Resize(n);
    indices_.Resize(n);
    count_ = n;
  } else if (!force) {
    return;
  }
  spare_ = 0;
  std::fill(values_.Data(), values_.Data() + n, 0.0f);
  head_ = 1;
  indices_[0] = 0;
  peak_ = kEmptyPeak;
}

void ZPeakWindow::Free() noexcept {
  indices_.Free();
  values_.Free();
  count_ = 0;
  peak_ = -1.0f;
}
