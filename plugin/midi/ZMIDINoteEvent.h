#pragma once
// One note or pressure event as the MIDI processors pass it along, by pointer.

#include <cstdint>

struct ZMIDINoteEvent {
  static constexpr uint8_t kNoteOff = 0;
  static constexpr uint8_t kNoteOn = 1;
  static constexpr uint8_t kPressure = 2;
  // The note of a channel-pressure event.
  static constexpr int8_t kNoNote = -1;

  int32_t Offset = 0;  // sample offset inside the current sub-block
  double Time = 0.0;   // quarter notes
  int8_t Channel = 0;  // 0..15
  int8_t Note = 0;     // 0..127, or kNoNote
  uint8_t Kind = kNoteOff;
  double Velocity = 0.0;  // velocity or pressure, 0..1
  // Filled by the held-note bookkeeping; producers leave them 0.
  int32_t NoteCount = 0;     // instances of this note held on this channel
  int32_t ChannelCount = 0;  // notes held on this channel
  uint8_t Deferred = 0;      // the note-off is held back by a pedal, or matched nothing
};
