#pragma once
// ZTriggerSink: what a module's MIDI handling asks its record before it passes a note on, and
// where it reports controllers and the sustain pedal, so that the record can turn note-offs,
// controller crossings and the pedal into notes of their own.
//
// Seam: the plug-in core keeps no sink link yet; the module's MIDI processors will call it once
// the core has one. [audio thread]

#include <cstdint>

struct ZMIDINoteEvent;

class ZTriggerSink {
 public:
  // Whether the caller goes on with the note as usual.
  virtual bool OnNote(const ZMIDINoteEvent& note) = 0;
  // value 0 to 1; true.
  virtual bool OnController(int32_t offset, double time, int8_t channel, int32_t controller,
                            double value) = 0;
  virtual bool OnSustain(int32_t offset, double time, int8_t channel, bool down) = 0;

 protected:
  ~ZTriggerSink() = default;
};
