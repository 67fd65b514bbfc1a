#include "plugin/midi/ZMIDIProcessorBase.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZLockable.h"

namespace {

bool HasBit(uint32_t mask, int8_t channel) { return ((mask >> (channel & 0x0F)) & 1u) != 0; }

}  // namespace

ZMIDIProcessorBase::ZMIDIProcessorBase() { ResetNotes(); }

ZMIDIProcessorBase::~ZMIDIProcessorBase() = default;

ZLockGuard ZMIDIProcessorBase::LockMIDI() const {
  return ZLockGuard::FromPointer(midiLock_, true, true);
}

bool ZMIDIProcessorBase::TakesChannel(int8_t channel) const {
  return IsEnabled() && HasBit(channelMask_, channel);
}

void ZMIDIProcessorBase::AttachChild(ZMIDIProcessorBase* child) {
  const ZLockGuard guard = LockMIDI();
  children_.push_back(child);
}

void ZMIDIProcessorBase::DetachChild(ZMIDIProcessorBase* child) {
  const ZLockGuard guard = LockMIDI();
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

int32_t ZMIDIProcessorBase::GetChildCount() const {
  const ZLockGuard guard = LockMIDI();
  return static_cast<int32_t>(children_.size());
}

int32_t ZMIDIProcessorBase::GetHeld(int channel, int note) const {
  const ZLockGuard guard = LockMIDI();
  if (IsResetPending()) return 0;
  return channelInUse_[channel & 0x0F] ? channels_[channel & 0x0F].held[note & 0x7F] : 0;
}

int32_t ZMIDIProcessorBase::GetDeferred(int channel, int note) const {
  const ZLockGuard guard = LockMIDI();
  if (IsResetPending()) return 0;
  return channelInUse_[channel & 0x0F] ? channels_[channel & 0x0F].deferred[note & 0x7F] : 0;
}

int32_t ZMIDIProcessorBase::GetCaptured(int channel, int note) const {
  const ZLockGuard guard = LockMIDI();
  if (IsResetPending()) return 0;
  return channelInUse_[channel & 0x0F] ? channels_[channel & 0x0F].captured[note & 0x7F] : 0;
}

void ZMIDIProcessorBase::ResetNotes() {
  const ZLockGuard guard = LockMIDI();
  for (ZMIDIProcessorBase* child : children_) {
    if (child->IsEnabled()) child->ResetNotes();
  }
  reset_.Request();
}

void ZMIDIProcessorBase::TakePendingReset() {
  if (!reset_.Take()) return;
  sustainDown_ = false;
  sostenutoDown_ = false;
  channelInUse_.fill(false);
  deferredTotal_.fill(0);
  heldTotal_.fill(0);
  heldPerChannel_.fill(0);
  heldInAll_ = 0;
}

void ZMIDIProcessorBase::ProcessNote(ZMIDINoteEvent*) { const ZLockGuard guard = LockMIDI(); }

void ZMIDIProcessorBase::ProcessNoteLocked(ZMIDINoteEvent* event) {
  const ZLockGuard guard = LockMIDI();
  ProcessNote(event);
}

void ZMIDIProcessorBase::ProcessNotePerform(ZMIDINoteEvent* event, bool perform) {
  ForwardNote(event);
  ProcessNotePerformCore(event, perform);
}

void ZMIDIProcessorBase::ForwardNote(ZMIDINoteEvent* event) {
  const ZLockGuard guard = LockMIDI();
  for (ZMIDIProcessorBase* child : children_) {
    if (child->TakesChannel(event->Channel) && event->Note >= child->noteLow_ &&
        event->Note <= child->noteHigh_) {
      child->ProcessNotePerform(event, true);
    }
  }
}

ZMIDIProcessorBase::ChannelNotes& ZMIDIProcessorBase::UseChannel(int channel) {
  ChannelNotes& notes = channels_[channel];
  if (!channelInUse_[channel]) {
    notes.deferred.fill(0);
    notes.captured.fill(0);
    notes.held.fill(0);
    channelInUse_[channel] = true;
  }
  return notes;
}

void ZMIDIProcessorBase::RecomputeTotals(int note) {
  int32_t deferred = 0;
  int32_t held = 0;
  int32_t all = 0;
  for (int c = 0; c < kChannels; ++c) {
    if (!channelInUse_[c]) continue;
    deferred += channels_[c].deferred[note];
    held += channels_[c].held[note];
    all += heldPerChannel_[c];
  }
  deferredTotal_[note] = deferred;
  heldTotal_[note] = held;
  heldInAll_ = all;
}

void ZMIDIProcessorBase::ProcessNotePerformCore(ZMIDINoteEvent* event, bool perform) {
  try {
    const ZLockGuard guard = LockMIDI();
    TakePendingReset();
    const int c = event->Channel & 0x0F;
    const int n = event->Note & 0x7F;
    ChannelNotes& notes = UseChannel(c);
    int32_t& held = notes.held[n];
    int32_t& onChannel = heldPerChannel_[c];
    if (event->Kind != ZMIDINoteEvent::kNoteOff) {
      ++held;
      ++onChannel;
      event->Deferred = sustainDown_;
    } else if (sustainDown_) {
      ++notes.deferred[n];
      event->Deferred = true;
    } else if (notes.captured[n] >= held) {
      // The sostenuto pedal holds every sounding instance, or the note was not held at all.
      event->Deferred = true;
    } else {
      event->Deferred = false;
      if (held > 0) {
        --held;
        --onChannel;
      }
    }
    held = std::max(held, 0);
    onChannel = std::max(onChannel, 0);
    event->NoteCount = held;
    event->ChannelCount = onChannel;
    if (onChannel < held) {
      ResetAll();
      return;
    }
    RecomputeTotals(n);
    if (perform) ProcessNote(event);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZMIDIProcessorBase::ProcessNotePerformCore");
  }
}

void ZMIDIProcessorBase::ReleaseNote(int32_t offset, double time, int channel, int note) {
  int32_t& held = channels_[channel].held[note];
  int32_t& onChannel = heldPerChannel_[channel];
  held = std::max(held - 1, 0);
  onChannel = std::max(onChannel - 1, 0);
  RecomputeTotals(note);
  ZMIDINoteEvent event;
  event.Offset = offset;
  event.Time = time;
  event.Channel = static_cast<int8_t>(channel);
  event.Note = static_cast<int8_t>(note);
  event.Kind = ZMIDINoteEvent::kNoteOff;
  event.NoteCount = held;
  event.ChannelCount = onChannel;
  ProcessNoteLocked(&event);
}

void ZMIDIProcessorBase::ProcessAllNotesOff(int32_t offset, double time) {
  try {
    const ZLockGuard guard = LockMIDI();
    for (ZMIDIProcessorBase* child : children_) child->ProcessAllNotesOff(offset, time);
    TakePendingReset();
    for (int c = 0; c < kChannels; ++c) {
      if (channelInUse_[c]) {
        ChannelNotes& notes = channels_[c];
        for (int n = 0; n < kNotes; ++n) {
          notes.deferred[n] = 0;
          notes.captured[n] = 0;
          while (notes.held[n] > 0) {
            if (heldPerChannel_[c] <= 0) {
              ResetAll();
              return;
            }
            ReleaseNote(offset, time, c, n);
          }
          RecomputeTotals(n);
        }
      }
      heldPerChannel_[c] = 0;
    }
    ResetNotes();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZMIDIProcessorBase::ProcessAllNotesOff");
  }
}

void ZMIDIProcessorBase::ApplySustain(int32_t offset, double time, bool down) {
  try {
    TakePendingReset();
    sustainDown_ = sustainEnabled_ && down;
    if (sustainDown_) return;
    // The pedal acts on every channel, whichever channel its event came on.
    for (int c = 0; c < kChannels; ++c) {
      if (!channelInUse_[c]) continue;
      ChannelNotes& notes = channels_[c];
      for (int n = 0; n < kNotes; ++n) {
        const int32_t k = notes.deferred[n];
        if (k <= 0) continue;
        notes.deferred[n] = 0;
        RecomputeTotals(n);
        for (int32_t i = k - notes.captured[n]; i > 0; --i) ReleaseNote(offset, time, c, n);
      }
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZMIDIProcessorBase::ProcessSustain");
  }
}

void ZMIDIProcessorBase::ApplySostenuto(int32_t offset, double time, int8_t channel, bool down) {
  try {
    TakePendingReset();
    sostenutoDown_ = sostenutoEnabled_ && down;
    if (sostenutoDown_) {
      const int c = channel & 0x0F;
      if (channelInUse_[c]) channels_[c].captured = channels_[c].held;
      return;
    }
    // A captured note is released when the pedal goes up, even while its key is still down.
    for (int c = 0; c < kChannels; ++c) {
      if (!channelInUse_[c]) continue;
      ChannelNotes& notes = channels_[c];
      for (int n = 0; n < kNotes; ++n) {
        const int32_t k = notes.captured[n];
        if (k <= 0) continue;
        notes.captured[n] = 0;
        for (int32_t i = k - notes.deferred[n]; i > 0; --i) ReleaseNote(offset, time, c, n);
      }
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZMIDIProcessorBase::ProcessSostenuto");
  }
}

void ZMIDIProcessorBase::ProcessSustain(int32_t offset, double time, int8_t channel, bool down,
                                        double value) {
  const ZLockGuard guard = LockMIDI();
  ForEachChildTaking(channel, [&](ZMIDIProcessorBase& child) {
    child.ProcessSustain(offset, time, channel, down, value);
  });
  ApplySustain(offset, time, down);
}

void ZMIDIProcessorBase::ProcessSostenuto(int32_t offset, double time, int8_t channel, bool down,
                                          double value) {
  const ZLockGuard guard = LockMIDI();
  ForEachChildTaking(channel, [&](ZMIDIProcessorBase& child) {
    child.ProcessSostenuto(offset, time, channel, down, value);
  });
  ApplySostenuto(offset, time, channel, down);
}

void ZMIDIProcessorBase::ResetAll() {
  const ZLockGuard guard = LockMIDI();
  for (ZMIDIProcessorBase* child : children_) {
    if (child->IsEnabled()) child->ResetAll();
  }
  ResetNotes();
}

void ZMIDIProcessorBase::ProcessMonoMode(int32_t offset, double time, int8_t channel) {
  const ZLockGuard guard = LockMIDI();
  ForEachChildTaking(
      channel, [&](ZMIDIProcessorBase& child) { child.ProcessMonoMode(offset, time, channel); });
  ProcessAllNotesOff(offset, time);
}

void ZMIDIProcessorBase::ProcessAftertouch(ZMIDINoteEvent* event) {
  const ZLockGuard guard = LockMIDI();
  for (ZMIDIProcessorBase* child : children_) {
    if (child->TakesChannel(event->Channel)) child->ProcessAftertouch(event);
  }
}

void ZMIDIProcessorBase::ProcessProgramChange(int32_t offset, double time, int8_t channel,
                                              uint8_t program) {
  const ZLockGuard guard = LockMIDI();
  ForEachChildTaking(channel, [&](ZMIDIProcessorBase& child) {
    child.ProcessProgramChange(offset, time, channel, program);
  });
}

void ZMIDIProcessorBase::ProcessVolume(int32_t offset, double time, int8_t channel, double value) {
  const ZLockGuard guard = LockMIDI();
  volume_ = value;
  ForEachChildTaking(channel, [&](ZMIDIProcessorBase& child) {
    child.ProcessVolume(offset, time, channel, value);
  });
}

void ZMIDIProcessorBase::ProcessPan(int32_t offset, double time, int8_t channel, double value) {
  const ZLockGuard guard = LockMIDI();
  pan_ = value;
  ForEachChildTaking(
      channel, [&](ZMIDIProcessorBase& child) { child.ProcessPan(offset, time, channel, value); });
}

void ZMIDIProcessorBase::ProcessPitchBend(int32_t offset, double time, int8_t channel,
                                          double value) {
  const ZLockGuard guard = LockMIDI();
  pitchBend_ = value;
  ForEachChildTaking(channel, [&](ZMIDIProcessorBase& child) {
    child.ProcessPitchBend(offset, time, channel, value);
  });
}

bool ZMIDIProcessorBase::ProcessMIDIController(int32_t offset, double time, int8_t channel,
                                               int8_t controller, double value) {
  try {
    const ZLockGuard guard = LockMIDI();
    bool handled = false;
    for (ZMIDIProcessorBase* child : children_) {
      if (child->TakesChannel(channel)) {
        handled = child->ProcessMIDIController(offset, time, channel, controller, value) || handled;
      }
    }
    switch (controller) {
      case 7:
        ProcessVolume(offset, time, channel, value);
        return true;
      case 10:
        ProcessPan(offset, time, channel, std::clamp(2.0 * value - 1.0, -1.0, 1.0));
        return true;
      case 64:
        ProcessSustain(offset, time, channel, value >= pedalThreshold_, value);
        return true;
      case 66:
        ProcessSostenuto(offset, time, channel, value >= pedalThreshold_, value);
        return true;
      case 123:
        ProcessAllNotesOff(offset, time);
        return true;
      case 126:
        ProcessMonoMode(offset, time, channel);
        return true;
      default:
        return handled;
    }
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException("ZMIDIProcessorBase::ProcessMIDIController");
    return false;
  }
}
