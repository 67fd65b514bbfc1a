#pragma once
// ZPeakWindow: the state of a peak over a sliding window of `count` samples: a table of the
// window's values, the indices of the candidates for the peak, the head position and the
// current peak.

#include <cstdint>

#include "core/ZArray.h"

class ZPeakWindow {
 public:
  // The peak of an empty window: the lowest float but one (bits 0xFF7FC99E).
  static constexpr float kEmptyPeak = -3.4e38f;

  ZPeakWindow() { Reset(1, true); }

  // count is raised to at least 1; a new count resizes both tables. Unless the count is
  // unchanged and force is false, the window starts empty: table zeroed, head 1, index[0] = 0,
  // peak kEmptyPeak.
  void Reset(int32_t count, bool force);
  // Releases both tables (the index table first) and sets the peak to -1.
  void Free() noexcept;

  int32_t GetCount() const noexcept { return count_; }
  float GetPeak() const noexcept { return peak_; }
  int64_t GetHead() const noexcept { return head_; }
  const ZAlignedArray<float>& GetValues() const noexcept { return values_; }
  const ZAlignedArray<int32_t>& GetIndices() const noexcept { return indices_; }

 private:
  int32_t count_ = 0;
  int32_t spare_ = 0;
  ZAlignedArray<float> values_;
  float peak_ = kEmptyPeak;
  int64_t head_ = 0;
  ZAlignedArray<int32_t> indices_;
};
