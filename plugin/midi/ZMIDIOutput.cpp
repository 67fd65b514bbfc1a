#include "plugin/midi/ZMIDIOutput.h"

#include <algorithm>
#include <cmath>

void ZMIDIOutput::SendMIDIEvent(int32_t, const uint8_t*) {}

void ZMIDIOutput::SendNote(int32_t offset, int8_t channel, int8_t note, double velocity, bool on) {
  // nearbyint rounds half to even in the default rounding mode, which the audio thread keeps.
  const uint8_t message[4] = {
      static_cast<uint8_t>((on ? 0x90 : 0x80) | (channel & 0x0F)),
      static_cast<uint8_t>(note),
      static_cast<uint8_t>(std::nearbyint(std::clamp(velocity, 0.0, 1.0) * 127.0)),
      1,
  };
  SendMIDIEvent(offset, message);
}
