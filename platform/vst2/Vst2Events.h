#pragma once

// Timed events between host and plug-in (effProcessEvents, audioMasterProcessEvents): a list of
// pointers to records that all begin with type, byte size, delta frames and flags.

#include <cstddef>

#include "platform/vst2/Vst2Effect.h"

namespace platform::vst2 {

enum VstEventTypes : VstInt32 { kVstMidiType = 1, kVstSysExType = 6 };

struct VstEvent {
  VstInt32 type;
  VstInt32 byteSize;     // of the whole record
  VstInt32 deltaFrames;  // sample offset in the current block
  VstInt32 flags;
  char data[16];
};
static_assert(sizeof(VstEvent) == 32 && offsetof(VstEvent, data) == 16);

enum VstMidiEventFlags : VstInt32 { kVstMidiEventIsRealtime = 1 };

struct VstMidiEvent {
  VstInt32 type;  // kVstMidiType
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 noteLength;  // in samples, 0 when unknown
  VstInt32 noteOffset;
  char midiData[4];  // 1 to 3 MIDI bytes, the rest 0
  char detune;       // -64 to +63 cents
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};
static_assert(sizeof(VstMidiEvent) == 32 && offsetof(VstMidiEvent, noteLength) == 16);
static_assert(offsetof(VstMidiEvent, midiData) == 24 && offsetof(VstMidiEvent, detune) == 28);
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29 && offsetof(VstMidiEvent, reserved2) == 31);

struct VstMidiSysexEvent {
  VstInt32 type;  // kVstSysExType
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 dumpBytes;
  VstIntPtr resvd1;
  char* sysexDump;
  VstIntPtr resvd2;
};
static_assert(sizeof(VstMidiSysexEvent) == 48 && offsetof(VstMidiSysexEvent, dumpBytes) == 16);
static_assert(offsetof(VstMidiSysexEvent, resvd1) == 24 && offsetof(VstMidiSysexEvent, sysexDump) == 32);
static_assert(offsetof(VstMidiSysexEvent, resvd2) == 40);

// The list as the interface declares it; its real length is numEvents, so senders allocate
// VstEventsBytes(n).
struct VstEvents {
  VstInt32 numEvents;
  VstIntPtr reserved;  // 0
  VstEvent* events[2];
};
static_assert(sizeof(VstEvents) == 32 && offsetof(VstEvents, reserved) == 8);
static_assert(offsetof(VstEvents, events) == 16);

// The list's numEvents slots. Reached through a pointer: the declared array is shorter than the
// list a sender allocates, and indexing it past two is out of its bounds.
inline VstEvent** EventSlots(VstEvents& list) { return list.events; }
inline VstEvent* const* EventSlots(const VstEvents& list) { return list.events; }

constexpr std::size_t VstEventsBytes(VstInt32 count) {
  return offsetof(VstEvents, events) + sizeof(VstEvent*) * static_cast<std::size_t>(count < 2 ? 2 : count);
}

}  // namespace platform::vst2
