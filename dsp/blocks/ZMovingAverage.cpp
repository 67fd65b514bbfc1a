#include "dsp/blocks/ZMovingAverage.h"

#include <algorithm>
#include <cmath>

#include "dsp/blocks/ZFloatArray.h"
#include "dsp/kernels/ZVecKernelTable.h"

int32_t ZMovingAverage::WindowLength(double length) {
  // A length that is no number, or absurdly long, would make the cast undefined.
  const double bounded = std::isfinite(length) ? std::clamp(length, 1.0, 1073741824.0) : 1.0;
  return static_cast<int32_t>(bounded);
}

void ZMovingAverage::SetLength(double length) {
  const int32_t n = WindowLength(length);
  if (n == length_) return;
  ring_.SetLength(n);
  length_ = n;
  reciprocal_ = 1.0 / n;
  Clear();
}

void ZMovingAverage::Resize(double length, bool keepSign) {
  const int32_t n = WindowLength(length);
  if (n == length_) return;
  if (length_ == 0) {
    SetLength(length);
    return;
  }
  float* ring = ring_.Data();
  std::rotate(ring, ring + position_, ring + length_);
  if (n > length_) {
    // Room first; the leading values are kept.
    ring_.SetLength(n);
    ZFloatArray::ResizeInterpolated(ring_.Data(), length_, n);
  } else {
    ZFloatArray::ResizeInterpolated(ring, length_, n);
    ring_.SetLength(n);
  }
  ring = ring_.Data();
  if (!keepSign) std::replace_if(ring, ring + n, [](float v) { return v < 0.0f; }, 0.0f);
  length_ = n;
  sum_ = VecSumToDouble(ring, n);
  position_ = 0;
  reciprocal_ = 1.0 / n;
}

void ZMovingAverage::Clear() noexcept {
  position_ = 0;
  sum_ = 0.0;
  reciprocal_ = length_ > 0 ? 1.0 / length_ : 0.0;
  if (ring_.Data() != nullptr) std::fill(ring_.Data(), ring_.Data() + ring_.Length(), 0.0f);
}

void ZMovingAverage::Free() noexcept {
  ring_.Free();
  position_ = 0;
  sum_ = 0.0;
  length_ = 0;
}

void ZMovingAverage::Feed(const float* input, int32_t count) {
  if (length_ == 0) return;
  if (count >= length_) {
    const float* last = input + (count - length_);
    std::copy(last, last + length_, ring_.Data());
    sum_ = VecSumToDouble(ring_.Data(), length_);
    position_ = 0;
    return;
  }
  float* ring = ring_.Data();
  for (int32_t i = 0; i < count; ++i) {
    const float old = ring[position_];
    ring[position_] = input[i];
    sum_ += static_cast<double>(input[i]) - old;
    Advance();
  }
}

void ZMovingAverage::Process(const float* input, float* output, int32_t count, bool keepSign) {
  if (length_ == 0) return;
  Push(input, count, [output](int32_t i, double sum) { output[i] = static_cast<float>(sum); });
  const auto scale = static_cast<float>(reciprocal_);
  if (keepSign)
    for (int32_t i = 0; i < count; ++i) output[i] *= scale;
  else
    for (int32_t i = 0; i < count; ++i) output[i] = PositiveMean(output[i], scale);
}
