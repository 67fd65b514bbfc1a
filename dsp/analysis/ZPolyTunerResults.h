#pragma once
// ZPolyTunerResults: the poly analyser's per-string results as the display reads them. The
// analysis publishes a whole frame (every string's detected flag and shown deviation) without
// waiting; a reader gets one frame whole, never a mix of two. A sequence count, odd while a
// frame is being written, tells a reader to read again.

#include <array>
#include <atomic>
#include <cstdint>

struct ZPolyTunerFrame {
  static constexpr int32_t kStringCount = 8;
  std::array<bool, kStringCount> detected{};
  std::array<double, kStringCount> deviation{};  // semitones
};

class ZPolyTunerResults {
 public:
  // [analysis thread] Never waits.
  void Publish(const ZPolyTunerFrame& frame) noexcept;
  // [any other thread] The last frame published (all clear before the first).
  ZPolyTunerFrame Read() const noexcept;

 private:
  std::atomic<uint32_t> sequence_{0};
  std::array<std::atomic<bool>, ZPolyTunerFrame::kStringCount> detected_{};
  std::array<std::atomic<double>, ZPolyTunerFrame::kStringCount> deviation_{};
};
