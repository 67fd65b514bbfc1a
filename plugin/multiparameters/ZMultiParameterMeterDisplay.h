#pragma once
// ZMultiParameterMeterDisplay: the bar a multiparameter shows in a meter control of the editor.
// The upward display fills from the bar's origin up to the value, the downward one hangs from
// the far end by the value (as a gain reduction reads). Below the split the range shows the
// first colour, above it the second; a colour word with a zero top byte means the style's own
// colour of that zone. The bounds are atomics: the bar reads them while it paints.
//
// Threads: [main thread] Show and the colours; the bounds [any thread].

#include <algorithm>
#include <atomic>
#include <cstdint>

class ZMultiParameterMeterDisplay {
 public:
  static constexpr double kSplit = 0.5;

  explicit ZMultiParameterMeterDisplay(bool downward) noexcept : downward_(downward) {}
  ZMultiParameterMeterDisplay(const ZMultiParameterMeterDisplay&) = delete;
  ZMultiParameterMeterDisplay& operator=(const ZMultiParameterMeterDisplay&) = delete;

  // The range for a normalised value (clamped to 0..1; not a number shows nothing).
  void Show(double normalized) noexcept {
    const double m = normalized >= 0.0 ? std::min(normalized, 1.0) : 0.0;
    lower.store(downward_ ? 1.0 - m : 0.0, std::memory_order_relaxed);
    upper.store(downward_ ? 1.0 : m, std::memory_order_relaxed);
  }
  bool IsDownward() const noexcept { return downward_; }

  std::atomic<double> lower{0.0};
  std::atomic<double> upper{0.0};
  uint32_t colors[2] = {0xFF000000u, 0xFF000000u};

 private:
  bool downward_;
};
