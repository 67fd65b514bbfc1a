// The VST3 adapter's audio call: host parameter changes at their samples, the transport, host
// MIDI in, the plug-in's block and its MIDI back out.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ZAudioThreadScope.h"
#include "core/ZException.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "platform/vst3/Vst3ParameterChanges.h"
#include "platform/vst3/Vst3ProcessContext.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAutomationEventList.h"

using namespace platform::vst3;

namespace {

// A normalized value as a 7-bit data byte, rounded half to even (the audio thread keeps the
// default rounding mode).
uint8_t DataByte(double value) {
  return static_cast<uint8_t>(std::clamp(std::nearbyint(value * 127.0), 0.0, 127.0));
}

// The four message bytes, status lowest, as the plug-in's MIDI queue takes them; the fourth
// byte marks a message the adapter built.
uint32_t Message(uint8_t status, uint8_t data1, uint8_t data2) {
  return status | (static_cast<uint32_t>(data1) << 8) | (static_cast<uint32_t>(data2) << 16) |
         (1u << 24);
}

}  // namespace

tresult ZAudioPluginVST3Adapter::process(ProcessData& data) {
  // The host's parameter changes arrive here too: the whole call is the audio block's.
  const ZAudioThreadScope audioThread(Plugin().GetBlockThread());
  try {
    // A host may set up for real time and mark the blocks of an export it runs faster than
    // real time as offline: the block's own mode is the one in force, as for a set-up.
    SetOffline(data.processMode == kOffline);
    const int32_t count = data.numSamples;
    // A block without samples still carries parameter changes: hosts flush them this way.
    ApplyParameterChanges(data.inputParameterChanges, std::max(count, 0));
    ClearPendingValues();
    if (count <= 0) return kResultOk;
    ReadTransport(data.processContext);
    ScheduleInputEvents(data.inputEvents);
    if (data.numInputs <= 0 && data.numOutputs <= 0) return kResultOk;
    RunPlugin(data);
    HandOverMIDI(data.outputEvents);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::process");
  }
  return kResultOk;
}

void ZAudioPluginVST3Adapter::ApplyParameterChanges(IParameterChanges* changes, int32_t count) {
  if (changes == nullptr) return;
  const int32_t queues = changes->getParameterCount();
  for (int32_t q = 0; q < queues; ++q) {
    IParamValueQueue* queue = changes->getParameterData(q);
    if (queue == nullptr) continue;
    const ParamID id = queue->getParameterId();
    const int32_t points = queue->getPointCount();
    for (int32_t p = 0; p < points; ++p) {
      int32 offset = 0;
      ParamValue value = 0.0;
      if (queue->getPoint(p, offset, value) != kResultOk) continue;
      // A host parameter's point holds the value at its own sample, so its ramp ends after that
      // sample; a point on the block's last sample, or beyond the block, ends with the block.
      if (id < kMIDIControllerBase && count > 0) offset = std::clamp(offset + 1, 0, count);
      ApplyParameterChange(id, offset, value);
    }
  }
}

void ZAudioPluginVST3Adapter::ClearPendingValues() {
  // Held by the controller: the values it keeps are cleared with a later block.
  const ZTryLockGuard guard(PendingParamLock, true);
  if (guard.Held()) PendingParamValues.clear();
}

void ZAudioPluginVST3Adapter::ApplyPendingValues() {
  std::vector<PendingValue> pending;
  {
    const ZLockGuard guard(PendingParamLock, true, true);
    pending = PendingParamValues;
  }
  for (const PendingValue& record : pending)
    if (record.id < kMIDIControllerBase || record.id == kBypassId)
      ApplyParameterChange(record.id, ZAutomationEventList::kUnpositioned, record.value);
}

void ZAudioPluginVST3Adapter::ApplyParameterChange(ParamID id, int32_t offset, double value) {
  try {
    ZAudioPlugin& plugin = Plugin();
    if (id == kProgramChangeId) {
      const auto program =
          static_cast<uint8_t>(std::clamp(std::floor(value * 128.0), 0.0, 127.0));
      plugin.ProcessProgramChange(0, GetTransport().Position, 0, program);
    } else if (id == kBypassId) {
      plugin.SetBypass(value > 0.5);
    } else if (id >= kMIDIControllerBase) {
      const ParamID block = id - kMIDIControllerBase;
      const auto cc = static_cast<int32_t>(block % kControllersPerChannel);
      const auto channel = static_cast<uint8_t>((block / kControllersPerChannel) & 0x0F);
      uint32_t message = 0;
      if (cc == kAfterTouch) {
        message = Message(0xD0 | channel, DataByte(value), 0);
      } else if (cc == kPitchBend) {
        const auto bend =
            static_cast<uint32_t>(std::clamp(std::nearbyint(value * 16383.0), 0.0, 16383.0));
        message = Message(0xE0 | channel, bend & 0x7F, (bend >> 7) & 0x7F);
      } else {
        message = Message(0xB0 | channel, static_cast<uint8_t>(cc), DataByte(value));
      }
      plugin.ScheduleMIDIEvent(offset, message);
    } else if (plugin.LoadCounter().load() <= 0) {
      // While the plug-in reports to the host, the host's echoes are ignored.
      plugin.SetParameterFromHost(offset, static_cast<int32_t>(id), std::clamp(value, 0.0, 1.0));
    }
  } catch (const ZException&) {
  }
}

void ZAudioPluginVST3Adapter::ReadTransport(const ProcessContext* context) {
  ZTransportInfo& transport = GetTransport();
  transport = ZTransportInfo();
  if (context == nullptr) return;
  const uint32 state = context->state;
  transport.SamplePosition = context->projectTimeSamples;
  if ((state & ProcessContext::kTempoValid) != 0 && context->tempo > 1.0)
    transport.Tempo = context->tempo;
  if ((state & ProcessContext::kProjectTimeMusicValid) != 0)
    transport.Position = context->projectTimeMusic;
  if ((state & ProcessContext::kTimeSigValid) != 0) {
    transport.TimeSigNumerator = context->timeSigNumerator < 2 ? 1 : context->timeSigNumerator;
    transport.TimeSigDenominator =
        context->timeSigDenominator < 2 ? 1 : context->timeSigDenominator;
  }
  if ((state & ProcessContext::kBarPositionValid) != 0) {
    // Bars start on the beat unit of the time signature: quarters, eighths or sixteenths.
    const double steps = std::max(transport.TimeSigDenominator / 4, 1);
    transport.BarStart = std::nearbyint(context->barPositionMusic * steps) / steps;
  }
  if ((state & ProcessContext::kCycleActive) != 0 &&
      context->cycleStartMusic < context->cycleEndMusic - 1e-10) {
    transport.LoopStart = context->cycleStartMusic;
    transport.LoopEnd = context->cycleEndMusic;
  }
  transport.SetPlaying((state & ProcessContext::kPlaying) != 0);
}

void ZAudioPluginVST3Adapter::ScheduleInputEvents(IEventList* events) {
  if (events == nullptr) return;
  ZAudioPlugin& plugin = Plugin();
  const int32_t count = events->getEventCount();
  for (int32_t i = 0; i < count; ++i) {
    Event event{};
    if (events->getEvent(i, event) != kResultOk) continue;
    uint32_t message = 0;
    switch (event.type) {
      case Event::kNoteOnEvent: {
        const uint8_t velocity = DataByte(event.noteOn.velocity);
        // A note-on without velocity is a note-off, as in MIDI.
        const uint8_t status = (velocity != 0 ? 0x90 : 0x80) | (event.noteOn.channel & 0x0F);
        message = Message(status, event.noteOn.pitch & 0x7F, velocity);
        break;
      }
      case Event::kNoteOffEvent:
        message = Message(0x80 | (event.noteOff.channel & 0x0F), event.noteOff.pitch & 0x7F,
                          DataByte(event.noteOff.velocity));
        break;
      case Event::kPolyPressureEvent:
        message = Message(0xA0 | (event.polyPressure.channel & 0x0F),
                          event.polyPressure.pitch & 0x7F, DataByte(event.polyPressure.pressure));
        break;
      case Event::kDataEvent: {
        uint8_t bytes[4] = {};
        if (event.data.bytes != nullptr)
          std::memcpy(bytes, event.data.bytes, std::min<uint32_t>(event.data.size, 4));
        message = bytes[0] | (static_cast<uint32_t>(bytes[1]) << 8) |
                  (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
        break;
      }
      default:
        continue;
    }
    plugin.ScheduleMIDIEvent(event.sampleOffset, message);
  }
}

void ZAudioPluginVST3Adapter::RunPlugin(ProcessData& data) {
  const ZAudioPlugin& plugin = Plugin();
  const int32_t stride = plugin.GetChannelStride();
  const int32_t inputSlots = stride * plugin.GetInputBusCount();
  const int32_t outputSlots = stride * plugin.GetOutputBusCount();
  // The block's pointer arrays live on the stack: nothing is allocated on the audio path.
  constexpr int32_t kMaxSlots = ZAudioPlugin::kMaxChannelPointers;
  float* inputs[kMaxSlots] = {};
  float* outputs[kMaxSlots] = {};
  const auto fill = [stride](float** slots, int32_t pluginBuses, const AudioBusBuffers* buses,
                             int32_t hostBuses) {
    if (buses == nullptr) return;
    for (int32_t b = 0; b < std::min(pluginBuses, hostBuses); ++b) {
      if (buses[b].channelBuffers32 == nullptr) continue;
      const int32_t channels = std::clamp(buses[b].numChannels, 0, stride);
      std::copy_n(buses[b].channelBuffers32, channels, slots + b * stride);
    }
  };
  if (inputSlots > kMaxSlots || outputSlots > kMaxSlots) {
    // More channel slots than the arrays hold: the block is silent, never left unwritten.
    for (int32_t b = 0; data.outputs != nullptr && b < data.numOutputs; ++b) {
      const AudioBusBuffers& bus = data.outputs[b];
      for (int32_t c = 0; bus.channelBuffers32 != nullptr && c < bus.numChannels; ++c) {
        float* out = bus.channelBuffers32[c];
        if (out != nullptr) std::fill_n(out, data.numSamples, 0.0f);
      }
    }
    return;
  }
  fill(inputs, plugin.GetInputBusCount(), data.inputs, data.numInputs);
  fill(outputs, plugin.GetOutputBusCount(), data.outputs, data.numOutputs);
  ProcessAudio(inputSlots > 0 ? inputs : nullptr, outputs, data.numSamples);
}

void ZAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t offset, const uint8_t* message) {
  PendingEvent pending{};
  Event& event = pending.event;
  event.busIndex = 0;
  event.sampleOffset = offset;
  const uint8_t status = message[0];
  const auto channel = static_cast<int16>(status & 0x0F);
  switch (status & 0xF0) {
    case 0x80:
      event.type = Event::kNoteOffEvent;
      event.noteOff = {channel, message[1], static_cast<int8_t>(message[2]) / 127.0f, -1, 0.0f};
      break;
    case 0x90:
      event.type = Event::kNoteOnEvent;
      event.noteOn = {channel, message[1], 0.0f, static_cast<int8_t>(message[2]) / 127.0f, 0, -1};
      break;
    case 0xB0:
      event.type = Event::kLegacyMIDICCOutEvent;
      event.midiCCOut = {message[1], static_cast<int8>(channel),
                         static_cast<int8>(message[2] & 0x7F), static_cast<int8>(message[3] & 0x7F)};
      break;
    case 0xE0:
      event.type = Event::kLegacyMIDICCOutEvent;
      event.midiCCOut = {static_cast<uint8>(kPitchBend), static_cast<int8>(channel),
                         static_cast<int8>(message[1] & 0x7F), static_cast<int8>(message[2] & 0x7F)};
      break;
    default:
      // The bytes travel in the record; their address is set when the record is handed over.
      event.type = Event::kDataEvent;
      event.data = {4, DataEvent::kMidiSysEx, nullptr};
      std::memcpy(pending.bytes, message, 4);
      break;
  }
  // Both ends of the queue run on the audio thread: the lock is only ever found busy when a
  // host moves its blocks to another thread, and then the message is lost, not waited for.
  const ZTryLockGuard guard(MIDIOutLock, true);
  if (guard.Held()) PendingMIDIOut.push_back(pending);
}

void ZAudioPluginVST3Adapter::HandOverMIDI(IEventList* events) {
  if (events == nullptr) return;
  const ZTryLockGuard guard(MIDIOutLock, true);
  if (!guard.Held()) return;
  // The host has read the previous call's events by now; this call's stay where they are
  // until the next one, because hosts read the list after process returns.
  HandedMIDIOut.clear();
  std::swap(HandedMIDIOut, PendingMIDIOut);
  for (PendingEvent& pending : HandedMIDIOut) {
    if (pending.event.type == Event::kDataEvent) pending.event.data.bytes = pending.bytes;
    events->addEvent(pending.event);
  }
}
