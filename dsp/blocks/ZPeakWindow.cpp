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
  Process(&value, 1);
  return value;
}

void ZPeakWindow::Process(float* values, int32_t n) noexcept {
  const int32_t count = count_;
  if (count == 0) return;  // freed: no window to hold in
  // The window in locals for the block, so that the loop keeps them in registers.
  float* ring = values_.Data();
  int32_t* deque = indices_.Data();
  int32_t head = dequeHead_, size = dequeCount_, slot = writeIndex_;
  float last = lastValue_;
  for (int32_t i = 0; i < n; ++i) {
    const float value = values[i];
    ring[slot] = value;
    if (value >= last) {
      // Every tail entry that the new value equals or beats can never be the maximum again.
      while (size > 0 && !(ring[deque[Wrapped(head, size - 1, count)]] > value)) --size;
    }
    if (size > 0 && deque[head] == slot) {
      head = Wrapped(head, 1, count);
      --size;
    }
    deque[Wrapped(head, size, count)] = slot;
    ++size;
    last = value;
    slot = Wrapped(slot, 1, count);
    values[i] = ring[deque[head]];
  }
  dequeHead_ = head;
  dequeCount_ = size;
  writeIndex_ = slot;
  lastValue_ = last;
}
