#pragma once
// ZOctaveFrequencyValue: a frequency kept as octaves relative to 440 Hz ("{+0.02} oct"), which
// the owning module may ask to show and read in hertz instead: while its display mode is
// kDisplayHertz, the text is the frequency 440 · 2^octaves and a typed number is read as hertz.

#include <atomic>
#include <cstdint>

#include "plugin/parameters/ZNumericValue.h"

class ZOctaveFrequencyValue : public ZNumericValue {
 public:
  static constexpr int32_t kDisplayHertz = 1;

  ZOctaveFrequencyValue(const ZValueRef<double>& ref, double min, double max);

  // The owner's display mode, read at every conversion; null shows octaves.
  void SetDisplayMode(const std::atomic<int32_t>* mode) noexcept { displayMode_ = mode; }

 protected:
  ZString FormatValue(double octaves) const override;
  // In hertz, a frequency of 0 Hz or below (which has no octave) reads as the bottom of the
  // range; frequencies beyond the range are clamped to it.
  bool ParseDisplayText(const ZString& text, double& octaves) const override;

 private:
  bool ShowsHertz() const noexcept {
    return displayMode_ != nullptr &&
           displayMode_->load(std::memory_order_relaxed) == kDisplayHertz;
  }

  const std::atomic<int32_t>* displayMode_ = nullptr;
};
