#include "modules/bassenhancer/ZBassCrossoverKernels.h"

#include <cmath>
#include <cstdlib>

int32_t ZBassCrossoverKernels::KernelLength(double sampleRate) {
  const auto d = static_cast<int64_t>(std::llround(sampleRate * 0.17066666666666666));
  int64_t a = d;
  if (d >= 3) {
    a = 1;
    while (a < d) a <<= 1;
  }
  const int64_t n = std::llabs(a - d) < std::llabs(a / 2 - d) ? a : a / 2;
  return static_cast<int32_t>(n);
}

void ZBassCrossoverKernels::Design(ZFFTFilterBank& bank, double frequency, double sampleRate,
                                   int32_t mode) {
  design_.Design(kBands, &frequency, sampleRate, mode);
  bank.DesignFromAnalog(kBands, design_, KernelLength(sampleRate));
}

void ZBassCrossoverKernels::BuildFront(double frequency, double sampleRate, int32_t mode) {
  const std::lock_guard<std::mutex> guard(buildMutex_);
  const uint8_t state = state_.fetch_and(static_cast<uint8_t>(~kReady), std::memory_order_acq_rel);
  ZFFTFilterBank& front = banks_[state & kFront];
  Design(front, frequency, sampleRate, mode);
  frontFFTSize_ = front.Kernel(0).GetFFTSize();
}

void ZBassCrossoverKernels::Build(double frequency, double sampleRate, int32_t mode) {
  const std::lock_guard<std::mutex> guard(buildMutex_);
  // Withdrawn first, so the audio thread cannot take the bank while it is rewritten; with the
  // offer withdrawn the front index holds still.
  const uint8_t state = state_.fetch_and(static_cast<uint8_t>(~kReady), std::memory_order_acq_rel);
  ZFFTFilterBank& back = banks_[(state & kFront) ^ 1];
  Design(back, frequency, sampleRate, mode);
  readyFFTSize_.store(back.Kernel(0).GetFFTSize(), std::memory_order_relaxed);
  state_.fetch_or(kReady, std::memory_order_acq_rel);
}

bool ZBassCrossoverKernels::TakeReady() noexcept {
  uint8_t state = state_.load(std::memory_order_acquire);
  if ((state & kReady) == 0) return false;
  const bool fits = readyFFTSize_.load(std::memory_order_relaxed) == frontFFTSize_;
  // A bank of another length (built for another rate) is dropped: the channel states were not
  // sized for it, and the next set-up builds anew.
  const auto next = static_cast<uint8_t>(fits ? (state & kFront) ^ 1 : state & kFront);
  return state_.compare_exchange_strong(state, next, std::memory_order_acq_rel) && fits;
}
