// The VST2 adapter's real-time path: the host's transport, host MIDI in, the channel mapping
// onto the plug-in's buses, the block, and the plug-in's MIDI out.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/ZAudioThreadScope.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "hosts/vst2/ZVSTHostCall.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace vst2 = platform::vst2;

namespace {

// Host positions at or below this count as the song's start.
constexpr double kPositionEpsilon = 1e-10;

// The nearest integer, halves to the even neighbour; false for a value no int64 holds.
bool RoundToInt64(double value, int64_t& result) {
  if (!(std::fabs(value) < 9.0e18)) return false;
  result = static_cast<int64_t>(std::nearbyint(value));
  return true;
}

// Swaps a pending queue with the caller's empty one under its lock; false when nothing waited
// or the lock was busy (the audio thread never waits: the queue keeps for the next block).
bool TakeQueue(ZCriticalSection& lock, std::vector<vst2::VstMidiEvent>& pending,
               std::vector<vst2::VstMidiEvent>& taken) {
  const ZTryLockGuard guard(lock, true);
  if (!guard.Held() || pending.empty()) return false;
  taken.swap(pending);
  return true;
}

}  // namespace

void ZAudioPluginVSTAdapter::processReplacing(float** inputs, float** outputs,
                                              VstInt32 sampleFrames) {
  if (outputs == nullptr || sampleFrames <= 0) return;
  const ZAudioThreadScope audioThread(plugin_->GetBlockThread());
  const bool offline = IsHostOffline();
  detail::GuardedHostCall("ZAudioPluginVSTAdapter::processReplacing", [&] {
    SetOffline(offline);
    ReadTransport(offline);
    DeliverHostMIDI();
  });

  ZAudioPlugin& plugin = *plugin_;
  const int32_t inputBuses = plugin.GetInputBusCount();
  const int32_t outputBuses = plugin.GetOutputBusCount();
  const int32_t active = plugin.GetChannelCount();
  const int32_t stride = plugin.GetChannelStride();
  const bool inputsGiven = inputs != nullptr || inputBuses == 0;
  if (fullConfiguration_ && inputsGiven &&
      (active == stride || (inputBuses == 1 && outputBuses == 1))) {
    ProcessAudio(inputs, outputs, sampleFrames);
  } else if (stride * std::max(inputBuses, outputBuses) <= kMaxMappedSlots) {
    std::array<float*, kMaxMappedSlots> inputSlots{};
    std::array<float*, kMaxMappedSlots> outputSlots{};
    // The host's arrays hold as many pointers as the effect declared, whatever the counts say.
    const vst2::AEffect& effect = *getAeffect();
    if (inputs != nullptr) {
      MapHostChannels(inputs, std::min(hostInputChannels_, effect.numInputs), false, inputBuses,
                      active, stride, inputSlots.data());
    }
    MapHostChannels(outputs, std::min(hostOutputChannels_, effect.numOutputs), true,
                    outputBuses, active, stride, outputSlots.data());
    ProcessAudio(inputBuses > 0 ? inputSlots.data() : nullptr, outputSlots.data(), sampleFrames);
  } else {
    // More slots than the stack holds: no mapping is possible, so the host hears silence.
    for (int32_t c = 0; c < getAeffect()->numOutputs; ++c) {
      if (outputs[c] != nullptr) std::fill(outputs[c], outputs[c] + sampleFrames, 0.0f);
    }
  }

  detail::GuardedHostCall("ZAudioPluginVSTAdapter::processReplacing", [&] { SendPluginMIDI(); });
}

void ZAudioPluginVSTAdapter::ReadTransport(bool offline) {
  ZTransportInfo& transport = GetTransport();
  const uint8_t flags = static_cast<uint8_t>(transport.Flags & ~ZTransportInfo::kPlayingStateMask);
  transport = ZTransportInfo();
  transport.Flags = flags;

  const vst2::VstTimeInfo* info = getTimeInfo(kTimeInfoRequest);
  if (info == nullptr) return;
  if (!(offline && info->samplePos <= kPositionEpsilon)) {
    int64_t samples = 0;
    if (RoundToInt64(info->samplePos, samples)) transport.SamplePosition = samples;
  }
  if ((info->flags & vst2::kVstTempoValid) != 0 && info->tempo > 1.0) transport.Tempo = info->tempo;
  if ((info->flags & vst2::kVstPpqPosValid) != 0 && !(offline && info->ppqPos <= kPositionEpsilon)) {
    transport.Position = info->ppqPos;
  }
  int32_t denominator = 4;
  if ((info->flags & vst2::kVstTimeSigValid) != 0 && info->timeSigNumerator != 0) {
    transport.TimeSigNumerator = info->timeSigNumerator;
    transport.TimeSigDenominator = info->timeSigDenominator;
    denominator = info->timeSigDenominator;
  }
  if ((info->flags & vst2::kVstBarsValid) != 0) {
    // Snapped to the grid of one beat of the signature, which hosts round differently.
    const double beatsPerQuarter = std::max(1, denominator / 4);
    transport.BarStart = std::nearbyint(info->barStartPos * beatsPerQuarter) / beatsPerQuarter;
  }
  if (info->cycleEndPos - kPositionEpsilon > info->cycleStartPos) {
    transport.LoopStart = info->cycleStartPos;
    transport.LoopEnd = info->cycleEndPos;
  }
  if (offline || (info->flags & vst2::kVstTransportPlaying) != 0) transport.SetPlaying(true);
}

void ZAudioPluginVSTAdapter::DeliverHostMIDI() {
  if (!TakeQueue(midiInLock_, pendingMIDIIn_, deliveredMIDIIn_)) return;
  for (const vst2::VstMidiEvent& event : deliveredMIDIIn_) {
    uint32_t message = 0;
    for (int i = 3; i >= 0; --i) {
      message = message << 8 | static_cast<uint8_t>(event.midiData[i]);
    }
    plugin_->ScheduleMIDIEvent(event.deltaFrames, message);
  }
  deliveredMIDIIn_.clear();
}

void ZAudioPluginVSTAdapter::ReserveEventList(size_t count) {
  const size_t bytes = vst2::VstEventsBytes(static_cast<VstInt32>(count));
  const size_t words = (bytes + sizeof(uint64_t) - 1) / sizeof(uint64_t);
  if (sentEventList_.size() < words) sentEventList_.resize(words);
}

void ZAudioPluginVSTAdapter::SendPluginMIDI() {
  if (!TakeQueue(midiOutLock_, pendingMIDIOut_, sentMIDIOut_)) return;
  const auto count = static_cast<VstInt32>(sentMIDIOut_.size());
  ReserveEventList(sentMIDIOut_.size());
  auto* list = reinterpret_cast<vst2::VstEvents*>(sentEventList_.data());
  list->numEvents = count;
  list->reserved = 0;
  vst2::VstEvent** slots = vst2::EventSlots(*list);
  for (VstInt32 i = 0; i < count; ++i) {
    slots[i] = reinterpret_cast<vst2::VstEvent*>(&sentMIDIOut_[static_cast<size_t>(i)]);
  }
  sendVstEventsToHost(list);
  sentMIDIOut_.clear();
}

vst2::VstInt32 ZAudioPluginVSTAdapter::processEvents(vst2::VstEvents* events) {
  detail::GuardedHostCall("ZAudioPluginVSTAdapter::processEvents", [&] {
    const ZLockGuard guard(midiInLock_, true, true);
    vst2::VstEvent* const* slots = vst2::EventSlots(*events);
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
      const vst2::VstEvent* event = slots[i];
      if (event == nullptr || event->type != vst2::kVstMidiType) continue;
      vst2::VstMidiEvent copy{};
      std::memcpy(&copy, event, sizeof(copy));
      pendingMIDIIn_.push_back(copy);
    }
  });
  return 1;
}

void ZAudioPluginVSTAdapter::GenerateMIDIEvent(int32_t offset, const uint8_t* message) {
  vst2::VstMidiEvent event{};
  event.type = vst2::kVstMidiType;
  event.byteSize = sizeof(vst2::VstMidiEvent);
  event.deltaFrames = offset;
  for (int i = 0; i < 4; ++i) event.midiData[i] = static_cast<char>(message[i]);
  // Both ends of the queue run on the audio thread: the lock is only ever found busy when a
  // host moves its blocks to another thread, and then the message is lost, not waited for.
  const ZTryLockGuard guard(midiOutLock_, true);
  if (guard.Held()) pendingMIDIOut_.push_back(event);
}

void ZAudioPluginVSTAdapter::MapHostChannels(float** host, int32_t hostChannels,
                                             bool repeatBeyondLast, int32_t busCount,
                                             int32_t active, int32_t stride, float** slots) {
  int32_t h = 0;
  for (int32_t bus = 0; bus < busCount; ++bus) {
    float** busSlots = slots + bus * stride;
    const int32_t lastChannel = hostChannels - 1;
    if (hostChannels <= 0 || host[std::min(h, lastChannel)] == nullptr ||
        (h > lastChannel && !repeatBeyondLast)) {
      std::fill(busSlots, busSlots + stride, nullptr);
      h += active;
      continue;
    }
    float* last = nullptr;
    for (int32_t k = 0; k < active; ++k, ++h) {
      last = host[std::min(h, lastChannel)];
      busSlots[k] = last;
    }
    std::fill(busSlots + active, busSlots + stride, last);
  }
}
