#include "dsp/analysis/ZPolyTunerResults.h"

// The odd count goes out before any value (each value's store releases it), and a reader takes
// every value before it looks at the count again (each value's load acquires).
void ZPolyTunerResults::Publish(const ZPolyTunerFrame& frame) noexcept {
  const uint32_t s = sequence_.load(std::memory_order_relaxed);
  sequence_.store(s + 1, std::memory_order_relaxed);
  for (size_t i = 0; i < detected_.size(); ++i) {
    detected_[i].store(frame.detected[i], std::memory_order_release);
    deviation_[i].store(frame.deviation[i], std::memory_order_release);
  }
  sequence_.store(s + 2, std::memory_order_release);
}

ZPolyTunerFrame ZPolyTunerResults::Read() const noexcept {
  ZPolyTunerFrame frame;
  for (;;) {
    const uint32_t before = sequence_.load(std::memory_order_acquire);
    for (size_t i = 0; i < detected_.size(); ++i) {
      frame.detected[i] = detected_[i].load(std::memory_order_acquire);
      frame.deviation[i] = deviation_[i].load(std::memory_order_acquire);
    }
    // A frame is written in well under a microsecond, so a reader that met one retries at once.
    if ((before & 1u) == 0 && sequence_.load(std::memory_order_relaxed) == before) return frame;
  }
}
