#pragma once
// ZMIDIRetrigger: restarts a modulator on incoming notes. The modulators and the LFO-driven
// modules each hold one, attach it as a child of their MIDI processor while their MIDI reset is
// on, and implement Trigger (for example, jump to Phase). Notes are filtered by kind, first or
// last note held on the channel, note range, channel and velocity range.

#include <cstdint>

#include "plugin/midi/ZMIDIProcessorBase.h"
#include "values/ZValue.h"

class ZMIDIRetrigger : public ZMIDIProcessorBase {
 public:
  // The factor of the owner's single-shot processing while SingleShotReset is off.
  static constexpr double kSingleShotHold = 1.0 - 1.0 / 8192.0;

  ZMIDIRetrigger();

  // [audio thread] Calls Trigger for a note that passes every filter.
  void ProcessNote(ZMIDINoteEvent* event) override;
  // The owner's reaction to a note that passed.
  virtual void Trigger() = 0;

  // 1 while SingleShotReset is on, else kSingleShotHold.
  double GetSmoothingFactor() const { return SingleShotReset ? 1.0 : kSingleShotHold; }
  // The settings as attributes of the context's element, each written only when it differs from
  // its default and read back with the default when absent.
  void Store(const ZStoreContext& context);

  bool NoteOn = true;
  // Only when the note-on is the only note held on its channel.
  bool NoteOnOnlyFirst = false;
  bool NoteOff = false;
  // Only when the note-off leaves no note held on its channel.
  bool NoteOffOnlyLast = false;
  double MinVelocity = 0.0;
  double MaxVelocity = 1.0;
  int32_t MinNote = 0;
  int32_t MaxNote = 127;
  // 0: any channel; 1 to 16: that channel only.
  int32_t Channel = 0;
  double Phase = 0.0;
  bool Enabled = false;
  bool SingleShot = false;
  bool SingleShotReset = true;
};
