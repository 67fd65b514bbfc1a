#pragma once
// ZPeakWindow: the maximum over the last `count` pushed values (a level detector's windowed peak
// hold). The pushes fall into consecutive runs of `count` values; a window reaches back into the
// run before the current one at most. So the maximum is that of two parts: the suffix of the
// previous run (kept as a table of suffix maxima, made once when the run completes) and the
// prefix of the current one (a running maximum). Two comparisons a value and no branch that
// depends on the signal. Among equal values the newest is the one answered (a -0.0 after a
// 0.0 gives -0.0), as a queue of candidates would.

#include <cstdint>

#include "core/ZArray.h"

class ZPeakWindow {
 public:
  // The last value of an empty window: the lowest float but one (bits 0xFF7FC99E), below any
  // level.
  static constexpr float kEmptyPeak = -3.4e38f;

  ZPeakWindow() { Reset(1, true); }

  // count is raised to at least 1; a new count resizes both tables (capacity the count below 3,
  // else the next power of two). Unless the count is unchanged and force is false, the window
  // starts empty: ring zeroed, write index 0, no earlier run, last value kEmptyPeak.
  void Reset(int32_t count, bool force);
  // Room for counts up to count: a later Reset up to it keeps the tables (no allocation), the
  // window itself is left as it is. Free gives the room up.
  void Reserve(int32_t count);
  // Whether Reset(count, ...) would keep the tables.
  bool HasRoomFor(int32_t count) const noexcept {
    const int32_t n = count > 1 ? count : 1;
    return n == count_ || n <= reserved_;
  }
  // Releases both tables (the suffix table first) and sets the last value to -1.
  void Free() noexcept;

  // [audio thread] Pushes value into the oldest slot and returns the maximum of the last count
  // values pushed, this one included.
  float Push(float value) noexcept;
  // [audio thread] Push for each of n values in turn, each replaced by the maximum returned.
  void Process(float* values, int32_t n) noexcept;

  int32_t GetCount() const noexcept { return count_; }
  int32_t GetReserved() const noexcept { return reserved_; }
  float GetLastValue() const noexcept { return lastValue_; }
  int32_t GetWriteIndex() const noexcept { return writeIndex_; }
  const ZAlignedArray<float>& GetValues() const noexcept { return values_; }
  const ZAlignedArray<float>& GetSuffixes() const noexcept { return suffixes_; }

 private:
  // The previous run's suffix maxima from the completed ring: entry j the maximum of the run's
  // values after j (none, for the last).
  void CompleteRun() noexcept;

  int32_t count_ = 0;
  int32_t reserved_ = 0;
  int32_t writeIndex_ = 0;
  ZAlignedArray<float> values_;
  float lastValue_ = kEmptyPeak;
  // The maximum of the current run's values so far.
  float runPeak_ = 0.0f;
  ZAlignedArray<float> suffixes_;
};
