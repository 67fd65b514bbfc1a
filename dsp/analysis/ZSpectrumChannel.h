#pragma once
// ZSpectrumChannel: one analysis channel of a ZSpectrumAnalysis: the frames being collected at
// each resolution level, the averagers of every level and curve kind, the filter memories of the
// decimations and the listeners told of every level-0 frame. Level 0 analyses the channel's own
// signal, level L + 1 the signal of level L low-passed and decimated by 2.
//
// The channel's lock guards all of it. The engine configures and reads a channel with the lock
// taken and feeds it only when the lock can be had at once, so the audio thread never waits.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZLockable.h"
#include "dsp/analysis/ZSpectrumAverager.h"
#include "dsp/filters/ZFilter.h"
#include "platform/ipp/IppMemory.h"

class ZSpectrumChannel;

struct ZSpectrumChannelOptions {
  double time = 0.0;     // seconds of the moving average
  double overlap = 0.0;  // fraction of a frame kept for the next one, 0 to below 1
  bool multiResolution = true;
  bool logAveraging = true;
  bool kinds[ZSpectrumAverager::kKindCount] = {true, true, true, true};
};

// Told of every level-0 frame of the channels it listens to, on the feeding thread and under the
// channel's lock. A listener and its channels unlink themselves from each other when destroyed.
class ZSpectrumListener {
 public:
  ZSpectrumListener() = default;
  ZSpectrumListener(const ZSpectrumListener&) = delete;
  ZSpectrumListener& operator=(const ZSpectrumListener&) = delete;
  virtual ~ZSpectrumListener();

  virtual void FrameCompleted(ZSpectrumChannel& channel) = 0;

 protected:
  // Unlinks from every channel, waiting for each one's lock: a listener whose frames may come
  // from another thread calls it first in its destructor, while FrameCompleted is still its own.
  void StopListening();

 private:
  friend class ZSpectrumChannel;
  std::vector<ZSpectrumChannel*> channels_;
};

struct ZSpectrumLevel {
  ipp::AlignedArray<float> frame;  // N samples once configured
  int32_t fill = 0;
  // The memories of the low-pass that feeds the next level.
  ZFilterState cascade[4];
};

class ZSpectrumChannel {
 public:
  static constexpr int32_t kLevels = 5;
  static constexpr int32_t kKinds = ZSpectrumAverager::kKindCount;

  ZSpectrumChannel() = default;
  ZSpectrumChannel(const ZSpectrumChannel&) = delete;
  ZSpectrumChannel& operator=(const ZSpectrumChannel&) = delete;
  ~ZSpectrumChannel();

  // Links the listener and the channel both ways; waits for the channel's lock.
  void AddListener(ZSpectrumListener& listener);
  void RemoveListener(ZSpectrumListener& listener);

  ZCriticalSection& GetLock() { return lock_; }
  // The frame size the channel was configured for; 0 before.
  int32_t GetFrameSize() const { return levels_[0].frame.Size(); }
  bool IsMultiResolution() const { return multiResolution_; }
  bool IsLogAveraging() const { return logAveraging_; }
  int32_t GetKeepCount() const { return keep_; }
  double GetAveragingTime() const { return time_; }
  const ZSpectrumLevel& GetLevel(int32_t level) const { return levels_[level]; }
  // Null when that kind is off at that level.
  ZSpectrumAverager* GetAverager(int32_t level, int32_t kind) const {
    return averagers_[level][kind].get();
  }

 private:
  friend class ZSpectrumAnalysis;

  ZCriticalSection lock_;
  double time_ = 0.0;
  int32_t keep_ = 0;
  bool multiResolution_ = false;
  bool logAveraging_ = false;
  ZSpectrumLevel levels_[kLevels];
  std::unique_ptr<ZSpectrumAverager> averagers_[kLevels][kKinds];
  std::vector<ZSpectrumListener*> listeners_;
  // The memories of the input decimation's low-pass, and the position of the next kept sample
  // in the next block, so that the decimation runs on across blocks of any length.
  ZFilterState inputCascade_[4];
  int32_t decimationPhase_ = 0;
  // Set when a block could not be analysed: the frames then start afresh, so that no frame joins
  // the signal across the gap.
  std::atomic<bool> restart_{false};
};
