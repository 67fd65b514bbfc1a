#pragma once

// The inward half of automation that every plug-in carries: values from the host and from MIDI
// controllers either take effect at once or become sample-positioned automation events that the
// processing chain ramps to, and host MIDI events wait with their positions for the next block.
//
// Host changes only try the parameter-list, processing and automation locks, so neither a host
// thread nor the audio thread waits on another; a change that finds them busy waits in a
// lock-free table (the latest value per parameter) and is applied at the next chance: the next
// host change, or ApplyPendingHostChanges at the next block's entry or from the interface's timer.

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/ZLockable.h"
#include "core/ZMillisecondClock.h"
#include "plugin/base/ZAutomationEventList.h"
#include "plugin/base/ZHostMIDIQueue.h"
#include "plugin/base/ZParameterInterpolator.h"
#include "plugin/base/ZPendingHostChanges.h"

class ZParameterBase;

// What automation needs of its plug-in.
class ZAutomationOwner {
 public:
  virtual ZLockable& GetParameterListLock() = 0;
  virtual ZLockable& GetProcessingLock() = 0;
  virtual ZLockable& GetAutomationLock() = 0;
  // The host parameter list: every entry, and the host-visible count in front of it.
  virtual int32_t GetHostListCount() const = 0;
  virtual ZParameterBase* GetHostListParameter(int32_t index) const = 0;
  virtual int32_t GetHostParameterCount() const = 0;
  virtual bool HasHostInterface() const = 0;
  // [any thread, the audio thread too] Asks the host interface's timer for a tick, which
  // applies the host changes parked here.
  virtual void RequestHostTick() noexcept = 0;
  // An entry whose parameter belongs to another plug-in (a module inside a container): hands the
  // change to that plug-in under the parameter's index there and returns true; false for the
  // plug-in's own entries.
  virtual bool ForwardHostChange(int32_t index, int32_t offset, double value) = 0;
  virtual bool IsAsleep() const = 0;
  // The plug-in flag that makes host changes take effect at once (set by the set-up).
  virtual bool HasImmediateHostChanges() const = 0;
  // Milliseconds of the last processed block, and the edit delay in samples (20 ms).
  virtual int64_t GetLastBlockTime() const = 0;
  virtual int32_t GetEditDelay() const = 0;
  // The MIDI-through sink.
  virtual void SendMIDIThrough(int32_t offset, uint32_t message) = 0;

 protected:
  ~ZAutomationOwner() = default;
};

class ZPluginAutomation final : private ZAutomationSink {
 public:
  static constexpr int32_t kNoOffset = ZAutomationEventList::kUnpositioned;
  // MIDI values are scheduled only while blocks arrived within this time.
  static constexpr int64_t kAudioRunningMs = 1025;

  explicit ZPluginAutomation(ZAutomationOwner& owner,
                             ZMillisecondClock clock = ZSystemMillisecondClock());
  ZPluginAutomation(const ZPluginAutomation&) = delete;
  ZPluginAutomation& operator=(const ZPluginAutomation&) = delete;

  // [host thread] A change from the host; offset kNoOffset has no position in the block.
  void SetParameterFromHost(int32_t offset, int32_t index, double value);
  // [any thread] A value from a MIDI controller assignment or note controller.
  void SetParameterFromMIDI(int32_t index, double value);
  // [any thread] Applies the value at once, or schedules it offset samples into the next block.
  void SetParameterEdited(int32_t offset, int32_t index, double value);
  // [any thread] Applies the host changes that found the plug-in busy, when the locks can be had
  // without waiting; otherwise they stay parked.
  void ApplyPendingHostChanges();
  // [main thread, under the plug-in's locks] Room for held-back changes of count host entries.
  void ReserveHostChanges(int32_t count) { pending_.Reserve(count); }
  // Parked changes always leave block work marked, so a quiet block reads only the mark.
  bool HasPendingHostChanges() const noexcept {
    return HasBlockWork() && pending_.HasPending();
  }

  // Under the automation lock.
  void DiscardAutomationEvents(int32_t index);
  void ClearAutomationEvents();

  // [audio thread] Queues a host MIDI event for the next block.
  void ScheduleMIDIEvent(int32_t offset, uint32_t message);
  ZHostMIDIQueue& GetMIDIQueue() noexcept { return midi_; }
  const ZHostMIDIQueue& GetMIDIQueue() const noexcept { return midi_; }

  // [audio thread] The interpolation protocol, under the processing and automation locks.
  // Without block work there is no record to ramp: the answers are those of an empty list.
  int32_t InterpolationPrepare(int32_t n, int32_t& m, int32_t rampLength) {
    if (!HasBlockWork()) return std::min(n, m);
    return interpolator_.Prepare(n, m, rampLength);
  }
  int32_t InterpolationProcess(int32_t h, int32_t m) {
    if (!HasBlockWork()) return m;
    return interpolator_.Process(h, m);
  }
  void InterpolationFinish() {
    if (HasBlockWork()) interpolator_.Finish();
  }
  // [audio thread] At the end of a processed block, under the automation lock: the mark is
  // cleared unless ramps run on, a jump or parked host changes wait, or a writer came meanwhile.
  void SettleBlockWork() noexcept;
  void RequestJump() noexcept {
    interpolator_.RequestJump();
    NoteBlockWork();
  }
  const ZAutomationEventList& GetEvents() const noexcept { return events_; }

  // Options, and the figures by which the oversampling set-up turns host offsets into positions
  // at the processing rate (offset * scale + base).
  bool SampleAccurateEvents = true;
  bool MIDIThru = false;
  int32_t PositionScale = 1;
  int32_t PositionBase = 0;

 private:
  void ApplyAutomationValue(int32_t parameter, double value) override;
  // The host change with both locks held.
  void ApplyHostChangeLocked(int32_t offset, int32_t index, double value);
  // SetParameterEdited with the automation lock held.
  void EditLocked(int32_t offset, int32_t index, double value);
  void DrainPendingLocked();
  int32_t ToPosition(int32_t offset) const noexcept;
  // [any thread] After a record, a jump or a parked change has been stored.
  void NoteBlockWork() noexcept { blockWork_.fetch_add(1, std::memory_order_release); }
  bool HasBlockWork() const noexcept { return blockWork_.load(std::memory_order_relaxed) != 0; }

  ZAutomationOwner& owner_;
  ZMillisecondClock clock_;
  ZAutomationEventList events_;
  ZParameterInterpolator interpolator_{events_, *this};
  ZPendingHostChanges pending_;
  // The queue's count and this mark end the object: a block without automation work or MIDI
  // reads only those bytes, and the plug-in keeps them next to its own block fields.
  ZHostMIDIQueue midi_;
  // Counts the writes of block work (records, jumps, parked changes) since the last block that
  // found none: 0 is "nothing to do". A count, not a flag, so that a settle can tell whether a
  // writer came after its look (64 bits never wrap).
  std::atomic<uint64_t> blockWork_{0};
};
