#pragma once
// ZMIDINoteController: moves one target parameter from the notes played: by key position, by the
// note's frequency (linear or logarithmic), by velocity, or as an on/off gate or a switch on one
// key. Its settings are parameters that the host sees under "MIDI note controllers".

#include <cstdint>

#include "plugin/midi/ZMIDINoteEvent.h"
#include "plugin/midi/ZMIDITargetRecord.h"

class ZMIDINoteController : public ZMIDITargetRecord {
 public:
  enum Mode : int32_t {
    kKey,
    kKeyInOctave,
    kLinear,
    kLogarithmic,
    kOnOff,
    kOnOffAllOctaves,
    kSwitch,
    kSwitchAllOctaves,
    kVelocity,
    kVelocityOn,
    kVelocityOff,
    kModeCount
  };

  ZMIDINoteController(ZMIDIMappingHost* owner, int32_t index);

  // Semitones added to the note before its frequency is taken, -48 to 48.
  ZIntParameter& Shift() noexcept { return shift_; }

  void Reset() override;
  // The record as attributes of the context's element; loading finds the target again.
  void Store(const ZStoreContext& context);

  // The key and frequency modes: the target position for the note with the pitch bend (in
  // semitones) added; false for a note outside NoteMin..NoteMax unless FONR is set.
  bool MapNote(int8_t note, double bend, double& position) const;
  // A note event that passed the channel rule. The key and frequency modes remember the note
  // they were given in lastMappedNote.
  void React(const ZMIDINoteEvent& event, double bend, int8_t& lastMappedNote);
  // The key and frequency modes follow the pitch bend with the last mapped note.
  void ReactToPitchBend(int8_t lastMappedNote, double bend);
  // Rule B: Channel 0 or the event's channel + 1.
  bool TakesChannel(int8_t channel) const noexcept {
    return channel_ == 0 || channel_ == channel + 1;
  }

  int32_t GetMode() const noexcept { return mode_; }
  void SetMode(int32_t mode) noexcept { mode_ = mode; }
  int32_t GetChannel() const noexcept { return channel_; }
  void SetChannel(int32_t channel) noexcept { channel_ = channel; }
  int32_t GetNote() const noexcept { return note_; }
  void SetNote(int32_t note) noexcept { note_ = note; }
  void SetNoteRange(int32_t low, int32_t high) noexcept {
    noteMin_ = low;
    noteMax_ = high;
  }
  bool IsFONR() const noexcept { return fonr_; }
  void SetFONR(bool on) noexcept { fonr_ = on; }

 private:
  // The note matches the key of the on/off and switch modes (in every octave when asked).
  bool MatchesKey(int8_t note, bool allOctaves) const noexcept;

  ZIntParameter shift_{ZValueRef<int32_t>::Own(0), -48, 48};
  int32_t mode_ = kLogarithmic;
  int32_t channel_ = 0;
  int32_t note_ = 48;
  int32_t noteMin_ = 0;
  int32_t noteMax_ = 127;
  bool fonr_ = false;
};
