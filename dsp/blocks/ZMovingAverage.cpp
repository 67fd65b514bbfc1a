#include "dsp/blocks/ZMovingAverage.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZVecKernelTable.h"

void ZMovingAverage::SetLength(double samples) {
  // A length that is no number, or absurdly long, would make the cast undefined.
  const double bounded = std::isfinite(samples) ? std::clamp(samples, 1.0, 1073741824.0) : 1.0;
  const auto length = static_cast<int32_t>(bounded);
  if (length == length_) return;
  ring_.SetLength(length);
  length_ = length;
  reciprocal_ = 1.0 / length;
  Clear();
}

void ZMovingAverage::Clear() noexcept {
  position_ = 0;
  sum_ = 0.0;
  if (ring_.Data() != nullptr) std::fill(ring_.Data(), ring_.Data() + ring_.Length(), 0.0f);
}

void ZMovingAverage::Free() noexcept {
  ring_.Free();
  position_ = 0;
  sum_ = 0.0;
  length_ = 0;
  reciprocal_ = 0.0;
}

void ZMovingAverage::PushOne(float x) noexcept {
  float& oldest = ring_.Data()[position_];
  sum_ += static_cast<double>(x) - oldest;
  oldest = x;
  if (++position_ == length_) position_ = 0;
}

void ZMovingAverage::Process(const float* in, float* out, int32_t count) {
  if (length_ == 0) return;
  for (int32_t i = 0; i < count; ++i) {
    PushOne(in[i]);
    out[i] = std::max(static_cast<float>(sum_ * reciprocal_), 0.0f);
  }
}

void ZMovingAverage::Push(const float* block, int32_t count) {
  if (length_ == 0) return;
  if (count < length_) {
    for (int32_t i = 0; i < count; ++i) PushOne(block[i]);
    return;
  }
  const float* last = block + (count - length_);
  std::copy(last, last + length_, ring_.Data());
  sum_ = VecSumToDouble(last, length_);
  position_ = 0;
}
