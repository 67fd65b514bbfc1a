#include "dsp/blocks/ZPeakWindow.h"

#include <algorithm>
#include <limits>

namespace {

constexpr float kNothing = -std::numeric_limits<float>::infinity();

// The larger of an older and a newer value; the newer when they compare equal.
inline float Newest(float older, float newer) noexcept { return older > newer ? older : newer; }

}  // namespace

void ZPeakWindow::Reset(int32_t count, bool force) {
  const int32_t n = std::max(count, 1);
  const bool resized = n != count_;
  if (resized) {
    if (n <= reserved_) {
      values_.Grow(n);
      suffixes_.Grow(n);
    } else {
      values_.Resize(n);
      suffixes_.Resize(n);
    }
    count_ = n;
  } else if (!force) {
    return;
  }
  writeIndex_ = 0;
  std::fill(values_.Data(), values_.Data() + n, 0.0f);
  // No earlier run: nothing of it in any window.
  std::fill(suffixes_.Data(), suffixes_.Data() + n, kNothing);
  runPeak_ = kNothing;
  lastValue_ = kEmptyPeak;
}

void ZPeakWindow::Reserve(int32_t count) {
  if (count <= reserved_) return;
  reserved_ = count;
  values_.Grow(count);
  suffixes_.Grow(count);
  values_.Grow(count_);
  suffixes_.Grow(count_);
}

void ZPeakWindow::Free() noexcept {
  reserved_ = 0;
  suffixes_.Free();
  values_.Free();
  count_ = 0;
  lastValue_ = -1.0f;
}

float ZPeakWindow::Push(float value) noexcept {
  Process(&value, 1);
  return value;
}

void ZPeakWindow::CompleteRun() noexcept {
  const float* ring = values_.Data();
  float* suffix = suffixes_.Data();
  float peak = kNothing;
  for (int32_t j = count_ - 1; j >= 0; --j) {
    suffix[j] = peak;
    peak = Newest(ring[j], peak);
  }
}

void ZPeakWindow::Process(float* values, int32_t n) noexcept {
  const int32_t count = count_;
  if (count == 0 || n <= 0) return;  // freed: no window to hold in
  // The window in locals for the block, so that the loop keeps them in registers.
  float* ring = values_.Data();
  const float* suffix = suffixes_.Data();
  int32_t slot = writeIndex_;
  float run = runPeak_;
  float last = lastValue_;
  for (int32_t i = 0; i < n; ++i) {
    const float value = values[i];
    ring[slot] = value;
    last = value;
    run = Newest(run, value);
    // The window: the previous run after this slot, and the current run up to it.
    values[i] = Newest(suffix[slot], run);
    if (++slot == count) {
      CompleteRun();
      slot = 0;
      run = kNothing;
    }
  }
  writeIndex_ = slot;
  runPeak_ = run;
  lastValue_ = last;
}
