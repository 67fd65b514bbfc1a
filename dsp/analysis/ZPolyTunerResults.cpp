#include "dsp/analysis/ZPolyTunerResults.h"

void ZPolyTunerResults::Publish(const ZPolyTunerFrame& frame) noexcept {
  const uint32_t s = sequence_.load(std::memory_order_relaxed);
  sequence_.store(s + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  for (size_t i = 0; i < detected_.size(); ++i) {
    detected_[i].store(frame.detected[i], std::memory_order_relaxed);
    deviation_[i].store(frame.deviation[i], std::memory_order_relaxed);
  }
  sequence_.store(s + 2, std::memory_order_release);
}

ZPolyTunerFrame ZPolyTunerResults::Read() const noexcept {
  ZPolyTunerFrame frame;
  for (;;) {
    const uint32_t before = sequence_.load(std::memory_order_acquire);
    for (size_t i = 0; i < detected_.size(); ++i) {
      frame.detected[i] = detected_[i].load(std::memory_order_relaxed);
      frame.deviation[i] = deviation_[i].load(std::memory_order_relaxed);
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    // A frame is written in well under a microsecond, so a reader that met one retries at once.
    if ((before & 1u) == 0 && sequence_.load(std::memory_order_relaxed) == before) return frame;
  }
}
