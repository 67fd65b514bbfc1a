#pragma once
// ZMIDIProcessor: a MIDI processor that takes raw host messages, with the transport snapshot that
// gives each event its musical time and an output for the MIDI a plug-in sends back.

#include <cstdint>

#include "plugin/midi/ZMIDIOutput.h"
#include "plugin/midi/ZMIDIProcessorBase.h"
#include "plugin/midi/ZTransportInfo.h"

class ZMIDIProcessor : public ZMIDIProcessorBase, public ZMIDIOutput {
 public:
  ZMIDIProcessor() = default;

  // Decodes one channel message (status 0x80..0xEF; anything else, running status included, is
  // ignored) and calls the matching operation. message: at least three bytes. [audio thread]
  void ProcessMIDIEvent(int32_t offset, const uint8_t* message);

  // Filled by the plug-in before each block; only tempo and position are read here.
  ZTransportInfo& GetTransport() { return transport_; }
  const ZTransportInfo& GetTransport() const { return transport_; }
  double GetSampleRate() const { return sampleRate_; }
  void SetSampleRate(double sampleRate) { sampleRate_ = sampleRate; }

 private:
  void DecodeController(int32_t offset, double time, int8_t channel, uint8_t controller,
                        uint8_t value);

  ZTransportInfo transport_ = ZTransportInfo::Stopped();
  double sampleRate_ = 48000.0;
};
