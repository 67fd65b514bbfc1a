#pragma once
// The per-channel state of a level detector: the running power and envelope, the settle mark,
// the coefficients in use, the RMS window, a work buffer, the peak-hold window, the release-time
// counter, the owning detector and the copies of the last block's envelope and gain; and the
// array of channel states the dynamics modules keep, with room for two channels inside the owner
// so that mono and stereo need no heap block.

#include <cstdint>
#include <memory>

#include "core/ZArray.h"
#include "dsp/blocks/ZAlignedBuffer.h"
#include "dsp/blocks/ZMovingAverage.h"
#include "dsp/blocks/ZPeakWindow.h"

class ZDynamicsDetector;

class ZDetectorState {
 public:
  // The settle mark of a detector that measures nothing yet: no envelope falls below it.
  static constexpr double kIdle = -1.0;

  // Running values 0, idle, a cleared moving average of length 1, a peak window of 1.
  ZDetectorState();
  ZDetectorState(const ZDetectorState&) = delete;
  ZDetectorState& operator=(const ZDetectorState&) = delete;

  // Running values 0 and idle; the moving average, the peak window's tables (its last value
  // becomes -1) and the two copies are released. The work buffer stays.
  void Clear() noexcept;
  // [audio thread] Running values, coefficients and counter 0, idle, both windows emptied; the
  // window lengths stay.
  void Reset();
  // After a byte-wise move of the state: re-aims the buffers that live inside it.
  void RepointInline() noexcept {
    RMSWindow.RepointInline();
    buffer.RepointInline();
  }

  double Power = 0.0;
  double Envelope = 0.0;
  double SettleMark = kIdle;
  // Largest envelope value of the last block.
  double BlockPeak = 0.0;
  double AttackCoefficient = 0.0;
  double ReleaseCoefficient = 0.0;
  // Release length in samples of the automatic release modes.
  double AutoReleaseLength = 0.0;
  ZMovingAverage RMSWindow;
  ZAlignedBuffer buffer;
  ZPeakWindow HoldWindow;
  // Calls of the release-time step since it last computed a coefficient.
  int8_t UpdateCounter = 0;
  // The detector the channel is attached to; its custom steps read the shapes through it.
  ZDynamicsDetector* Detector = nullptr;
  // The last block's envelope and mixed gain, kept when the follower asks for them.
  ZAlignedArray<float> EnvelopeCopy;
  ZAlignedArray<float> GainCopy;
};

// The name the level detector gives its channel state.
using ZDetectorChannel = ZDetectorState;

// The detector a channel state owns for the modulators and analysis modules that measure
// through it: a table of four-word entries (four inside the object) and three work buffers.
struct ZChannelDetector {
  struct Entry {
    int64_t words[4] = {};
  };
  ZArray<Entry, 4> entries;
  ZAlignedArray<float> buffers[3];
};

// One channel of a dynamics module: its detector state, the detector it owns (none until the
// module makes one), two arrays and two fields of the module's own. A dropped channel releases
// all of it, the detector included.
struct ZDetectorChannelState {
  ZDetectorState state;
  std::unique_ptr<ZChannelDetector> detector;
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
