#pragma once
// The per-channel state of a level detector: counters, running sums, a moving average, a work
// buffer and a peak window; and the array of channel states the dynamics modules keep, with
// room for two channels inside the owner so that mono and stereo need no heap block.

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/blocks/ZAlignedBuffer.h"
#include "dsp/blocks/ZMovingAverage.h"
#include "dsp/blocks/ZPeakWindow.h"

class ZDetectorState {
 public:
  // The marker of a detector that measures nothing yet.
  static constexpr double kIdle = -1.0;

  // Counters and sums 0, idle, a cleared moving average of length 1, a peak window of 1.
  ZDetectorState();
  ZDetectorState(const ZDetectorState&) = delete;
  ZDetectorState& operator=(const ZDetectorState&) = delete;

  // Counters and sums 0 and idle; the moving average, the peak window's tables (its peak
  // becomes -1) and the two trailing arrays are released. The work buffer stays.
  void Clear() noexcept;
  // After a byte-wise move of the state: re-aims the buffers that live inside it.
  void RepointInline() noexcept {
    average.RepointInline();
    buffer.RepointInline();
  }

  int64_t counters[2] = {};
  double marker = kIdle;
  double sums[4] = {};
  ZMovingAverage average;
  ZAlignedBuffer buffer;
  ZPeakWindow peaks;
  // Owned by the detector that uses the state.
  int64_t fields[2] = {};
  ZAlignedArray<float> arrays[2];
};

// One channel of a dynamics module: its detector state, two arrays and two fields of the
// module's own.
struct ZDetectorChannelState {
  ZDetectorState state;
  ZAlignedArray<float> arrays[2];
  int64_t fields[2] = {};
};

// The channel states of a module. Elements are moved as bytes by the array; every move is
// followed by re-aiming the buffers that live inside the elements.
class ZDetectorChannelStates {
 public:
  ZDetectorChannelStates() = default;
  ZDetectorChannelStates(const ZDetectorChannelStates&) = delete;
  ZDetectorChannelStates& operator=(const ZDetectorChannelStates&) = delete;
  ~ZDetectorChannelStates() { Clear(false, true); }

  // Exactly n elements of room (two inside the owner).
  void SetCapacity(int32_t n);
  // count states: new ones start fresh; dropped ones are released unless keep (their owner took
  // them over). The capacity becomes the count, rounded up to a power of two above 2.
  void Resize(int32_t count, bool keep);
  // Releases every state unless keep; frees the storage when release; the count becomes 0.
  void Clear(bool keep, bool release);

  int32_t Count() const { return states_.Count(); }
  int32_t Capacity() const { return states_.Capacity(); }
  ZDetectorChannelState& operator[](int32_t index) { return states_[index]; }

 private:
  void RepointAll() noexcept;

  ZArray<ZDetectorChannelState, 2> states_;
};
