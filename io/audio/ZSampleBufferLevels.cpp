#include <algorithm>
#include <cmath>

#include "io/audio/ZSampleBuffer.h"
#include "platform/ipp/IppVector.h"

namespace {

// The index of the first sample of magnitude threshold or more, or n when there is none.
int32_t FirstLoud(const float* x, int32_t n, float threshold) {
  for (int32_t i = 0; i < n; ++i) {
    if (std::fabs(x[i]) >= threshold) return i;
  }
  return n;
}

}  // namespace

void ZSampleBuffer::ComputePeak() {
  if (length_ < 1) return;
  float peak = 0.0f;
  for (int32_t c = 0; c < channelCount_; ++c) {
    const float* x = channels_[c];
    for (int32_t i = 0; i < length_; ++i) peak = std::max(peak, std::fabs(x[i]));
  }
  peak_ = peak;
}

void ZSampleBuffer::Normalize(float level) {
  if (!(peak_ > 1e-20f)) return;
  const float factor = level / peak_;
  for (int32_t c = 0; c < channelCount_; ++c) ipp::MulC(factor, channels_[c], length_);
}

void ZSampleBuffer::ApplyGain(float gain, int32_t first, int32_t last) {
  if (length_ < 1 || std::fabs(static_cast<double>(gain) - 1.0) < 1e-10) return;
  const int32_t end = std::min(last, length_ - 1);
  const int32_t begin = std::max(0, std::min(first, length_ - 1));
  const int32_t count = std::max(end, begin) - begin + 1;
  for (int32_t c = 0; c < channelCount_; ++c) ipp::MulC(gain, channels_[c] + begin, count);
}

void ZSampleBuffer::TrimStart(float threshold) {
  if (length_ < 1) return;
  int32_t start = length_;
  for (int32_t c = 0; c < channelCount_; ++c) {
    start = std::min(start, FirstLoud(channels_[c], length_, threshold));
  }
  if (channelCount_ == 0 || start == length_) {
    Free();
    return;
  }
  if (start == 0) return;
  for (int32_t c = 0; c < channelCount_; ++c) {
    ipp::Move(channels_[c] + start, channels_[c], length_ - start);
  }
  SetLength(length_ - start);
}

void ZSampleBuffer::TrimEnd(float threshold) {
  if (length_ < 1) return;
  int32_t keep = 0;
  for (int32_t c = 0; c < channelCount_; ++c) {
    const float* x = channels_[c];
    int32_t b = 1;
    for (int32_t j = length_; j >= 2; --j) {
      if (std::fabs(x[j - 1]) >= threshold) {
        b = j;
        break;
      }
    }
    keep = std::max(keep, b);
  }
  SetLength(keep + 1);
}
