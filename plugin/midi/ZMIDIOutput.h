#pragma once
// Where a plug-in's outgoing MIDI goes: the base drops it, a plug-in sends it to the host.

#include <cstdint>

class ZMIDIOutput {
 public:
  ZMIDIOutput() = default;
  ZMIDIOutput(const ZMIDIOutput&) = delete;
  ZMIDIOutput& operator=(const ZMIDIOutput&) = delete;
  virtual ~ZMIDIOutput() = default;

  // message: four bytes, status, first and second data byte, and a fourth byte (1 for messages
  // made here). [audio thread]
  virtual void SendMIDIEvent(int32_t offset, const uint8_t* message);

  // A note on (on) or off with velocity 0..1, sent as 0x80|channel (0x90|channel for a note
  // on), the note, the velocity in 0..127 rounded half to even, and 1. [audio thread]
  void SendNote(int32_t offset, int8_t channel, int8_t note, double velocity, bool on);
};
