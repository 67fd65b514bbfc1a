#include "dsp/blocks/ZPeakWindow.h"

#include <algorithm>

void ZPeakWindow::Reset(int32_t count, bool force) {
  const int32_t n = std::max(count, 1);
  const bool resized = n != count_;
  if (resized) {
    if (n <= reserved_) {
      values_.Grow(n);
      indices_.Grow(n);
    } else {
      values_.Resize(n);
      indices_.Resize(n);
    }
    count_ = n;
  } else if (!force) {
    return;
  }
  writeIndex_ = 0;
  std::fill(values_.Data(), values_.Data() + n, 0.0f);
  dequeCount_ = 1;
  dequeHead_ = 0;
  indices_[0] = 0;
  lastValue_ = kEmptyPeak;
}

void ZPeakWindow::Reserve(int32_t count) {
  if (count <= reserved_) return;
  reserved_ = count;
  values_.Grow(count);
  indices_.Grow(count);
  values_.Grow(count_);
  indices_.Grow(count_);
}

void ZPeakWindow::Free() noexcept {
  reserved_ = 0;
  indices_.Free();
  values_.Free();
  count_ = 0;
  lastValue_ = -1.0f;
}

namespace {

// (a + b) modulo count for a, b in 0..count: a compare instead of a division.
inline int32_t Wrapped(int32_t a, int32_t b, int32_t count) noexcept {
  const int32_t sum = a + b;
  return sum >= count ? sum - count : sum;
}

}  // namespace

float ZPeakWindow::Push(float value) noexcept {
  if (count_ == 0) return value;  // freed: no window to hold in
  const int32_t slot = writeIndex_;
  values_[slot] = value;
  if (value >= lastValue_) {
    // Every tail entry that the new value equals or beats can never be the maximum again.
    while (dequeCount_ > 0) {
      const int32_t tail = indices_[Wrapped(dequeHead_, dequeCount_ - 1, count_)];
      if (values_[tail] > value) break;
      --dequeCount_;
    }
  }
  if (dequeCount_ > 0 && indices_[dequeHead_] == slot) {
    dequeHead_ = Wrapped(dequeHead_, 1, count_);
    --dequeCount_;
  }
  indices_[Wrapped(dequeHead_, dequeCount_, count_)] = slot;
  ++dequeCount_;
  lastValue_ = value;
  writeIndex_ = Wrapped(slot, 1, count_);
  return values_[indices_[dequeHead_]];
}
