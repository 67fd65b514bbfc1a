#pragma once
// ZMIDIProcessorBase: the one interface through which plug-ins, modulators and modules take
// MIDI. It counts held notes per channel and note, lets the sustain and sostenuto pedals hold
// note-offs back, turns controllers 7, 10, 64, 66, 123 and 126 into their own operations, and
// fans every event out to attached child processors, each filtered by its enable flag, channel
// mask and note range.
//
// Thread contract: events arrive on the audio thread; owners attach and detach children during
// set-up and tear-down. Every operation that touches the counters or the children holds the MIDI
// lock (when one is set); operations call one another while holding it, so it must be
// re-entrant. Only the thread of the events writes the counters: a reset asked for on another
// thread (a module's set-up while its container plays) is marked and takes effect before the
// next event.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/ZPendingReset.h"
#include "core/ZString.h"
#include "plugin/midi/ZMIDINoteEvent.h"

class ZLockable;
class ZLockGuard;

class ZMIDIProcessorBase {
 public:
  static constexpr int kChannels = 16;
  static constexpr int kNotes = 128;
  static constexpr int8_t kNoPendingController = -1;

  ZMIDIProcessorBase();
  ZMIDIProcessorBase(const ZMIDIProcessorBase&) = delete;
  ZMIDIProcessorBase& operator=(const ZMIDIProcessorBase&) = delete;
  virtual ~ZMIDIProcessorBase();

  // Forgets the held-note and pedal state (and that of the enabled children) before the next
  // event; the readers below see it forgotten at once. Volume, pan, pitch bend, bank select and
  // the pending controller are kept. Named apart from the settings resets of the classes that
  // also take MIDI, so that a MIDI reset never reaches their settings. [any thread]
  virtual void ResetNotes();
  // A note after the bookkeeping; derived classes react to notes here.
  virtual void ProcessNote(ZMIDINoteEvent* event);
  // ProcessNote under the MIDI lock: the path of the note-offs that pedals and all-notes-off make.
  virtual void ProcessNoteLocked(ZMIDINoteEvent* event);
  // Passes the event to the children that take it, then runs the bookkeeping; perform false
  // counts the note without calling ProcessNote.
  virtual void ProcessNotePerform(ZMIDINoteEvent* event, bool perform);
  virtual void ProcessAllNotesOff(int32_t offset, double time);
  virtual void ProcessSustain(int32_t offset, double time, int8_t channel, bool down, double value);
  virtual void ProcessSostenuto(int32_t offset, double time, int8_t channel, bool down,
                                double value);
  // ResetNotes of the enabled children, then of this processor.
  virtual void ResetAll();
  virtual void ProcessMonoMode(int32_t offset, double time, int8_t channel);
  virtual void ProcessAftertouch(ZMIDINoteEvent* event);
  virtual void ProcessProgramChange(int32_t offset, double time, int8_t channel, uint8_t program);
  // value 0..1.
  virtual void ProcessVolume(int32_t offset, double time, int8_t channel, double value);
  // value -1..1.
  virtual void ProcessPan(int32_t offset, double time, int8_t channel, double value);
  // value -1..1.
  virtual void ProcessPitchBend(int32_t offset, double time, int8_t channel, double value);
  // value 0..1. True when this processor or a child handled the controller.
  virtual bool ProcessMIDIController(int32_t offset, double time, int8_t channel, int8_t controller,
                                     double value);

  // The sustain rule alone, without the children: the pedal goes down, or up and releases the
  // deferred note-offs on every channel. The caller holds the MIDI lock. A plug-in whose
  // arpeggiator takes the played notes applies it to the arpeggiator and to itself apart.
  void ApplySustain(int32_t offset, double time, bool down);
  // The held-note bookkeeping of one note event; with perform, then ProcessNote.
  void ProcessNotePerformCore(ZMIDINoteEvent* event, bool perform);
  // Hands a note to the attached processors that take its channel and note, under the MIDI lock
  // ("Could not acquire lock." when it cannot be had).
  void ForwardNote(ZMIDINoteEvent* event);

  // Children are not owned; an owner attaches its processor during set-up and detaches it before
  // the processor goes away.
  void AttachChild(ZMIDIProcessorBase* child);
  void DetachChild(ZMIDIProcessorBase* child);
  int32_t GetChildCount() const;

  // The enable flag in force: the own flag unless an owner points it at a flag it keeps current.
  // A routing rebuild sets it while the audio thread reads it.
  void SetEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }
  void SetEnableFlag(const std::atomic<bool>* flag) {
    enableFlag_ = flag != nullptr ? flag : &enabled_;
  }
  bool IsEnabled() const { return enableFlag_->load(std::memory_order_relaxed); }

  const ZString& GetName() const { return name_; }
  void SetName(const ZString& name) { name_ = name; }

  // Bit c set: a parent passes channel c on.
  uint32_t GetChannelMask() const { return channelMask_; }
  void SetChannelMask(uint32_t mask) { channelMask_ = mask; }
  // The notes a parent passes on, inclusive.
  void SetNoteRange(int8_t low, int8_t high) {
    noteLow_ = low;
    noteHigh_ = high;
  }
  int8_t GetNoteLow() const { return noteLow_; }
  int8_t GetNoteHigh() const { return noteHigh_; }

  void SetSustainEnabled(bool enabled) { sustainEnabled_ = enabled; }
  void SetSostenutoEnabled(bool enabled) { sostenutoEnabled_ = enabled; }
  // A pedal value at or above the threshold means down.
  double GetPedalThreshold() const { return pedalThreshold_; }
  void SetPedalThreshold(double threshold) { pedalThreshold_ = threshold; }
  bool IsSustainDown() const { return !IsResetPending() && sustainDown_; }
  bool IsSostenutoDown() const { return !IsResetPending() && sostenutoDown_; }

  double GetVolume() const { return volume_; }
  double GetPan() const { return pan_; }
  double GetPitchBend() const { return pitchBend_; }
  int32_t GetBankSelect(int channel) const { return bankSelect_[channel & 0x0F]; }

  // Counters; a channel without note state reads 0.
  int32_t GetHeld(int channel, int note) const;
  int32_t GetDeferred(int channel, int note) const;
  int32_t GetCaptured(int channel, int note) const;
  int32_t GetHeldOnChannel(int channel) const {
    return IsResetPending() ? 0 : heldPerChannel_[channel & 0x0F];
  }
  int32_t GetHeldTotal(int note) const { return IsResetPending() ? 0 : heldTotal_[note & 0x7F]; }
  int32_t GetDeferredTotal(int note) const {
    return IsResetPending() ? 0 : deferredTotal_[note & 0x7F];
  }
  int32_t GetHeldInAll() const { return IsResetPending() ? 0 : heldInAll_; }

  // Null: no locking. The lock must be re-entrant for the holding thread.
  void SetMIDILock(ZLockable* lock) { midiLock_ = lock; }
  ZLockable* GetMIDILock() const { return midiLock_; }

 protected:
  // The MIDI lock, exclusive, waiting.
  ZLockGuard LockMIDI() const;

  // The last controller 0..31 seen and its value, for pairing with its 32..63 partner.
  int8_t pendingController_ = kNoPendingController;
  int8_t pendingValue_ = 0;
  std::array<int32_t, kChannels> bankSelect_{};

 private:
  // A channel's note state lives inline and is switched on by its first note event, so the
  // audio thread never allocates; a channel not in use counts as all zero.
  struct ChannelNotes {
    std::array<int32_t, kNotes> deferred;
    std::array<int32_t, kNotes> captured;
    std::array<int32_t, kNotes> held;
  };

  // Whether a parent passes an event of this channel to the child.
  bool TakesChannel(int8_t channel) const;
  // Calls call(child) for every child that takes the channel. The caller holds the MIDI lock.
  template <class Call>
  void ForEachChildTaking(int8_t channel, Call call) {
    for (ZMIDIProcessorBase* child : children_) {
      if (child->TakesChannel(channel)) call(*child);
    }
  }
  bool IsResetPending() const { return reset_.IsPending(); }
  // [thread of the events] Carries out a reset that ResetNotes marked; first thing in every
  // operation that writes the counters.
  void TakePendingReset();
  ChannelNotes& UseChannel(int channel);
  void RecomputeTotals(int note);
  // Counts one sounding instance off and sends a note-off with velocity 0 to ProcessNoteLocked.
  void ReleaseNote(int32_t offset, double time, int channel, int note);
  void ApplySostenuto(int32_t offset, double time, int8_t channel, bool down);

  std::atomic<bool> enabled_{true};
  ZPendingReset reset_;
  const std::atomic<bool>* enableFlag_ = &enabled_;
  ZString name_;
  double volume_ = 0.5;
  double pan_ = 0.0;
  double pitchBend_ = 0.0;
  std::vector<ZMIDIProcessorBase*> children_;
  uint32_t channelMask_ = 0xFFFFFFFFu;
  int8_t noteLow_ = 0;
  int8_t noteHigh_ = 127;
  bool sustainEnabled_ = true;
  bool sostenutoEnabled_ = true;
  double pedalThreshold_ = 0.5;
  bool sustainDown_ = false;
  bool sostenutoDown_ = false;

  std::array<ChannelNotes, kChannels> channels_;
  std::array<bool, kChannels> channelInUse_{};
  std::array<int32_t, kNotes> deferredTotal_{};
  std::array<int32_t, kNotes> heldTotal_{};
  std::array<int32_t, kChannels> heldPerChannel_{};
  int32_t heldInAll_ = 0;

  ZLockable* midiLock_ = nullptr;
};
