#include "plugin/midi/ZMIDIProcessor.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZLockable.h"

namespace {

// Pressure 0..127 to 0..1, full scale reaching 1.
double PressureValue(uint8_t byte) { return (byte & 0x7F) / 127.0; }

}  // namespace

void ZMIDIProcessor::ProcessMIDIEvent(int32_t offset, const uint8_t* message) {
  try {
    const ZLockGuard guard = LockMIDI();
    const uint8_t status = message[0];
    if (status < 0x80 || status > 0xEF) return;
    const auto channel = static_cast<int8_t>(status & 0x0F);
    const double time =
        offset * transport_.Tempo / (std::max(sampleRate_, 1e-10) * 60.0) + transport_.Position;
    const uint8_t data1 = message[1];
    const uint8_t data2 = message[2];
    ZMIDINoteEvent event;
    event.Offset = offset;
    event.Time = time;
    event.Channel = channel;
    switch (status & 0xF0) {
      case 0x80:
      case 0x90:
        event.Note = static_cast<int8_t>(data1 & 0x7F);
        event.Velocity = (data2 & 0x7F) / 127.0;
        // A note on with velocity 0 is a note off.
        event.Kind = (status & 0xF0) == 0x90 && data2 != 0 ? ZMIDINoteEvent::kNoteOn
                                                           : ZMIDINoteEvent::kNoteOff;
        ProcessNotePerform(&event, true);
        break;
      case 0xA0:
        event.Note = static_cast<int8_t>(data1 & 0x7F);
        event.Velocity = PressureValue(data2);
        event.Kind = ZMIDINoteEvent::kPressure;
        ProcessAftertouch(&event);
        break;
      case 0xD0:
        event.Note = ZMIDINoteEvent::kNoNote;
        event.Velocity = PressureValue(data1);
        event.Kind = ZMIDINoteEvent::kPressure;
        ProcessAftertouch(&event);
        break;
      case 0xE0: {
        // Data bytes are masked so that the bend stays in -1..1.
        const int bend = (((data2 & 0x7F) << 7) | (data1 & 0x7F)) - 8192;
        ProcessPitchBend(offset, time, channel, bend / 8192.0);
        break;
      }
      case 0xC0:
        ProcessProgramChange(offset, time, channel, data1);
        break;
      case 0xB0:
        DecodeController(offset, time, channel, data1, static_cast<uint8_t>(data2 & 0x7F));
        break;
      default:
        break;
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZMIDIProcessor::ProcessMIDIEvent");
  }
}

void ZMIDIProcessor::DecodeController(int32_t offset, double time, int8_t channel,
                                      uint8_t controller, uint8_t value) {
  int32_t raw = value;
  double scaled = 0.0;
  auto reported = static_cast<int8_t>(controller);
  if (controller >= 32 && controller <= 63 && controller - 32 == pendingController_) {
    // The least significant half of a 14-bit pair: the pair is reported again, under the most
    // significant controller's number, at full resolution.
    raw = (pendingValue_ << 7) | value;
    scaled = (std::max(raw, 1) - 1) / 16382.0;
    pendingController_ = kNoPendingController;
    reported = static_cast<int8_t>(controller - 32);
  } else {
    // 0 and 1 both give 0 so that 64 lands exactly on the centre (pan 0, half range).
    scaled = (std::max(raw, 1) - 1) / 126.0;
    if (controller <= 31) {
      pendingController_ = static_cast<int8_t>(controller);
      pendingValue_ = static_cast<int8_t>(value);
    }
  }
  if (reported == 0) bankSelect_[channel & 0x0F] = raw;
  ProcessMIDIController(offset, time, channel, reported, scaled);
}
