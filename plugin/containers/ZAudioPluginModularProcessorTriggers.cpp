// A modular module's triggers: notes made from note-offs, a controller and the sustain pedal.

#include <algorithm>
#include <cmath>

#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "plugin/midi/ZMIDINoteEvent.h"

bool ZAudioPluginModular::Processor::OnNote(const ZMIDINoteEvent& note) {
  if (TProbability < 0.9999999999) {
    const uint32_t top = static_cast<uint32_t>(Container->TriggerRandom() >> 16);
    const double r = top == 0xFFFFFFFFu ? 0.0 : top / 4294967295.0;
    if (r > TProbability) return false;
  }
  const size_t key = static_cast<size_t>(note.Note & 0x7F);
  if (note.Kind == ZMIDINoteEvent::kNoteOn) {
    Container->NoteOnVelocity[key] = static_cast<float>(note.Velocity);
    Container->NoteOnTime[key] = Container->TriggerClock();
    return TNoteOn;
  }
  if (note.Kind != ZMIDINoteEvent::kNoteOff || !TNoteOff) return true;
  ZMIDINoteEvent trigger = note;
  trigger.Kind = ZMIDINoteEvent::kNoteOn;
  if (TVOOverride || trigger.Velocity < 0.00001) {
    if (TVOBy == kVelocityFromNoteOn) {
      trigger.Velocity = Container->NoteOnVelocity[key];
    } else if (TVOBy == kVelocityConstant) {
      trigger.Velocity = 1.0;
    } else {
      const double held = static_cast<double>(Container->TriggerClock() - Container->NoteOnTime[key]);
      double velocity = held * TVOIncPerSec * 0.001;
      if (velocity < 0.0) velocity += 1.0;
      trigger.Velocity = std::clamp(velocity, 0.0, 1.0);
    }
  }
  Plugin->ProcessNotePerformCore(&trigger, true);
  // Why at the note's own offset: a note-off a second ahead would lie beyond the block, and the
  // trigger would hang until some later block reached it.
  const uint32_t message = (0x80u | static_cast<uint32_t>(note.Channel & 0x0F)) |
                           static_cast<uint32_t>(note.Note & 0x7F) << 8 |
                           static_cast<uint32_t>(std::lround(trigger.Velocity * 127.0) & 0x7F) << 16 |
                           1u << 24;
  Plugin->ScheduleMIDIEvent(note.Offset, message);
  return false;
}

bool ZAudioPluginModular::Processor::OnController(int32_t offset, double time, int8_t channel,
                                                  int32_t controller, double value) {
  if (controller != TCC) return true;
  const bool state = value >= 0.5;
  if (state == LastCCState) return true;
  LastCCState = state;
  PlayCrossing(offset, time, channel, state, TCCOn, TCCOff);
  return true;
}

bool ZAudioPluginModular::Processor::OnSustain(int32_t offset, double time, int8_t channel,
                                               bool down) {
  if (down == LastSustainState) return true;
  LastSustainState = down;
  PlayCrossing(offset, time, channel, down, TSustainOn, TSustainOff);
  return true;
}

void ZAudioPluginModular::Processor::PlayCrossing(int32_t offset, double time, int8_t channel,
                                                  bool state, bool onSwitch, bool offSwitch) {
  ZMIDINoteEvent note;
  note.Offset = offset;
  note.Time = time;
  note.Channel = channel;
  note.Note = 60;
  note.Velocity = 1.0;
  if (onSwitch) {
    note.Kind = state ? ZMIDINoteEvent::kNoteOn : ZMIDINoteEvent::kNoteOff;
    ZMIDINoteEvent sent = note;
    Plugin->ProcessNotePerformCore(&sent, true);
  }
  if (offSwitch) {
    note.Kind = state ? ZMIDINoteEvent::kNoteOff : ZMIDINoteEvent::kNoteOn;
    Plugin->ProcessNotePerformCore(&note, true);
  }
}
