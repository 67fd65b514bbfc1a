#include "plugin/midi/ZMIDIRetrigger.h"

#include "core/ZLockable.h"
#include "core/ZVariant.h"
#include "plugin/parameters/ZParameterStore.h"

ZMIDIRetrigger::ZMIDIRetrigger() { SetName(ZString("MIDI reset - (Re)Trigger")); }

void ZMIDIRetrigger::ProcessNote(ZMIDINoteEvent* event) {
  { const ZLockGuard lock = LockMIDI(); }
  if (!Enabled) return;
  if (event->Kind == ZMIDINoteEvent::kNoteOn) {
    if (!NoteOn || (NoteOnOnlyFirst && event->ChannelCount > 1)) return;
  } else if (event->Kind == ZMIDINoteEvent::kNoteOff) {
    if (!NoteOff || (NoteOffOnlyLast && event->ChannelCount > 0)) return;
  } else {
    return;
  }
  if (event->Note < MinNote || event->Note > MaxNote) return;
  if (Channel > 0 && Channel != event->Channel + 1) return;
  if (event->Velocity < MinVelocity - 1e-10 || event->Velocity > MaxVelocity + 1e-10) return;
  Trigger();
}

void ZMIDIRetrigger::Store(const ZStoreContext& context) {
  if (context.item == nullptr) return;
  detail::StoreFlag(context, ZString("Enabled"), Enabled, false);
  detail::StoreFlag(context, ZString("NoteOn"), NoteOn, true);
  detail::StoreFlag(context, ZString("NoteOnOnlyFirst"), NoteOnOnlyFirst, false);
  detail::StoreFlag(context, ZString("NoteOff"), NoteOff, false);
  detail::StoreFlag(context, ZString("NoteOffOnlyLast"), NoteOffOnlyLast, false);
  detail::StoreReal(context, ZString("MinVelocity"), MinVelocity, 0.0);
  detail::StoreReal(context, ZString("MaxVelocity"), MaxVelocity, 1.0);
  detail::StoreInteger(context, ZString("Channel"), Channel, 0);
  detail::StoreInteger(context, ZString("MinNote"), MinNote, 0);
  detail::StoreInteger(context, ZString("MaxNote"), MaxNote, 127);
  detail::StoreReal(context, ZString("Phase"), Phase, 0.0);
  detail::StoreFlag(context, ZString("SingleShot"), SingleShot, false);
  detail::StoreFlag(context, ZString("SingleShotReset"), SingleShotReset, true);
}
