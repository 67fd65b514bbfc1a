#include "dsp/filters/ZSampleFifo.h"

#include <algorithm>

#include "platform/ipp/IppVector.h"

template <typename Write>
void ZSampleFifo::Store(int32_t n, Write write) {
  if (n <= 0) return;
  if (wrapped_) {
    const int32_t at = read_ + count_ - ringSize_;
    if (read_ - at >= n) {
      write(buffer_.Data() + at, 0, n);
      count_ += n;
      return;
    }
    Unwrap();
  }
  const int32_t end = read_ + count_;
  const int32_t fit = std::min(n, ringSize_ - end);
  if (fit > 0) {
    write(buffer_.Data() + end, 0, fit);
    count_ += fit;
  }
  const int32_t rest = n - std::max(fit, 0);
  if (rest == 0) return;
  if (read_ >= rest) {
    // The free room before the read position takes the rest.
    write(buffer_.Data(), n - rest, rest);
    count_ += rest;
    wrapped_ = true;
    return;
  }
  GrowRing(read_ + count_ + rest);
  write(buffer_.Data() + read_ + count_, n - rest, rest);
  count_ += rest;
}

void ZSampleFifo::GrowRing(int32_t size) {
  const int32_t ring = ipp::AlignedArray<float>::CapacityFor(size);
  if (ring <= ringSize_) return;
  buffer_.Grow(ring);
  ringSize_ = ring;
}

void ZSampleFifo::Push(const float* samples, int32_t n) {
  Store(n, [samples](float* to, int32_t first, int32_t count) {
    ipp::Copy(samples + first, to, count);
  });
}

void ZSampleFifo::PushValue(float value, int32_t n) {
  Store(n, [value](float* to, int32_t, int32_t count) { ipp::Set(value, to, count); });
}

void ZSampleFifo::Pop(float* destination, int32_t n) {
  n = std::min(n, count_);
  if (n <= 0) return;
  const int32_t first = wrapped_ ? std::min(n, ringSize_ - read_) : n;
  ipp::Copy(buffer_.Data() + read_, destination, first);
  if (n > first) {
    ipp::Copy(buffer_.Data(), destination + first, n - first);
    read_ = n - first;
    wrapped_ = false;
  } else {
    read_ += first;
  }
  count_ -= n;
  if (count_ == 0 || read_ >= ringSize_) {
    read_ = 0;
    wrapped_ = false;
  }
}

void ZSampleFifo::Unwrap() {
  if (read_ == 0) return;
  if (wrapped_) {
    const int32_t oldRing = ringSize_;
    const int32_t head = read_ + count_ - oldRing;
    GrowRing(read_ + count_);
    ipp::Copy(buffer_.Data(), buffer_.Data() + oldRing, head);
    wrapped_ = false;
  }
  ipp::Move(buffer_.Data() + read_, buffer_.Data(), count_);
  read_ = 0;
}

void ZSampleFifo::Reserve(int32_t n) {
  if (n <= ringSize_) return;
  // Growing moves the wrapped head, so the stored samples are put in order first.
  Unwrap();
  GrowRing(n);
}

void ZSampleFifo::Clear() noexcept {
  count_ = 0;
  read_ = 0;
  wrapped_ = false;
}
