// The AAX adapter's real-time path and its answers to the plug-in's calls towards the host.

#include <algorithm>
#include <array>
#include <string>

#include "core/ZAudioThreadScope.h"
#include "hosts/aax/ZAAXEntry.h"
#include "hosts/aax/ZAAXGuard.h"
#include "hosts/aax/ZAudioPluginAAXAdapter.h"
#include "platform/aax/AaxContext.h"
#include "platform/aax/AaxTransport.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAutomationMute.h"

namespace aax = platform::aax;

namespace {

using PointerSlots = std::array<float*, ZAudioPlugin::kMaxChannelPointers>;

// The modifier bit that marks the second and further clicks and the other mouse buttons.
constexpr uint32_t kSecondaryModifier = 0x10;

double Quarters(int64_t ticks) {
  return static_cast<double>(ticks) / static_cast<double>(aax::kTicksPerQuarterNote);
}

std::string Identifier(int32_t index) { return std::to_string(index); }

}  // namespace

void ZAAXProcessCallback(void* const instancesBegin[], const void* instancesEnd) {
  try {
    for (void* const* record = instancesBegin;
         record != nullptr && static_cast<const void*>(record) != instancesEnd; ++record) {
      if (*record == nullptr) continue;
      auto* const* adapter = aax::ContextField<ZAudioPluginAAXAdapter*>(
          *record, ZAudioPluginAAXAdapter::kFieldPrivateData);
      if (adapter != nullptr && *adapter != nullptr) (*adapter)->Process(*record);
    }
  } catch (const ZException&) {
  } catch (...) {
    detail::ReportAAXException("ZAudioPluginAAXAdapter::ZAAXProcessCallback");
  }
}

bool ZAudioPluginAAXAdapter::ReceivesMIDI() const {
  return (audioPlugin_.FeatureFlagsA & ZAudioPlugin::kTakesMIDI) != 0;
}

bool ZAudioPluginAAXAdapter::SendsMIDI() const {
  return (audioPlugin_.FeatureFlagsA & ZAudioPlugin::kEmitsMIDI) != 0;
}

void ZAudioPluginAAXAdapter::Process(void* context) {
  const int32_t* countField = aax::ContextField<int32_t>(context, kFieldBufferLength);
  if (countField == nullptr || aax::ContextField<float*>(context, kFieldAudioOut) == nullptr) return;
  const int32_t count = std::max(*countField, 0);
  const ZAudioThreadScope audioThread(audioPlugin_.GetBlockThread());
  GetPlaybackInfo();

  if (ReceivesMIDI()) {
    if (auto* node = aax::ContextField<aax::AAX_IMIDINode>(context, kFieldMIDIIn)) {
      if (const aax::AAX_CMidiStream* stream = node->GetNodeBuffer()) {
        for (uint32_t i = 0; stream->mBuffer != nullptr && i < stream->mBufferSize; ++i) {
          const aax::AAX_CMidiPacket& packet = stream->mBuffer[i];
          const uint32_t message = packet.mData[0] | packet.mData[1] << 8 |
                                   packet.mData[2] << 16 | static_cast<uint32_t>(packet.mData[3]) << 24;
          audioPlugin_.ScheduleMIDIEvent(static_cast<int32_t>(packet.mTimestamp), message);
        }
      }
    }
  }

  PointerSlots inputs{};
  PointerSlots outputs{};
  MapInputs(context, inputs.data(), static_cast<int32_t>(inputs.size()));
  MapOutputs(context, outputs.data(), static_cast<int32_t>(outputs.size()));
  ProcessAudio(inputs.data(), outputs.data(), count);

  if (SendsMIDI()) PostPendingMIDI(context);
}

void ZAudioPluginAAXAdapter::MapInputs(void* context, float** slots, int32_t slotCount) const {
  const int32_t stride = audioPlugin_.GetChannelStride();
  const int32_t buses = std::min(audioPlugin_.GetInputBusCount(), 2);
  float* const* host = aax::ContextField<float*>(context, kFieldAudioIn);
  if (buses < 1 || host == nullptr) return;
  const int32_t mainCount = std::min({hostInputChannels_, stride * buses, slotCount});
  std::copy(host, host + std::max(mainCount, 0), slots);
  // The host gives exactly one side-chain channel, at the index the field names.
  const int32_t* sideChain = aax::ContextField<int32_t>(context, kFieldSideChainIn);
  if (buses == 2 && sideChain != nullptr && *sideChain >= 0 && stride < slotCount) {
    slots[stride] = host[*sideChain];
  }
}

void ZAudioPluginAAXAdapter::MapOutputs(void* context, float** slots, int32_t slotCount) const {
  // Why: the host's array holds only the channels it described (main stem, then one stereo stem
  // per further bus); the plug-in's array has a full stride per bus and gets its gaps filled, so
  // it cannot be the host's own array.
  float* const* host = aax::ContextField<float*>(context, kFieldAudioOut);
  const int32_t stride = audioPlugin_.GetChannelStride();
  const int32_t mainCount = std::min({hostOutputChannels_, stride, slotCount});
  std::copy(host, host + std::max(mainCount, 0), slots);
  int32_t next = hostOutputChannels_;
  for (int32_t bus = 1; bus < audioPlugin_.GetOutputBusCount(); ++bus, next += 2) {
    for (int32_t c = 0; c < std::min(stride, 2) && bus * stride + c < slotCount; ++c) {
      slots[bus * stride + c] = host[next + c];
    }
  }
}

void ZAudioPluginAAXAdapter::PostPendingMIDI(void* context) {
  auto* node = aax::ContextField<aax::AAX_IMIDINode>(context, kFieldMIDIOut);
  const ZLockGuard lock(midiOutLock_, true, true);
  if (node != nullptr) {
    for (aax::AAX_CMidiPacket& packet : pendingMIDIOut_) node->PostMIDIPacket(&packet);
  }
  pendingMIDIOut_.clear();
}

void ZAudioPluginAAXAdapter::GetPlaybackInfo() {
  ZTransportInfo& info = GetTransport();
  info.Tempo = -1.0;
  info.Position = -1.0;
  info.BarStart = -1.0;
  info.LoopStart = -1.0;
  info.LoopEnd = -1.0;
  info.SamplePosition = -1;
  info.TimeSigNumerator = 4;
  info.TimeSigDenominator = 4;
  info.Flags = static_cast<uint8_t>(info.Flags & ~ZTransportInfo::kPlayingStateMask);
  const aax::AAX_ITransport* transport = Transport();
  if (transport == nullptr) return;
  try {
    int64_t sample = 0;
    if (transport->GetCurrentNativeSampleLocation(&sample) == aax::AAX_SUCCESS) {
      info.SamplePosition = sample;
    }
    double tempo = 0.0;
    if (transport->GetCurrentTempo(&tempo) == aax::AAX_SUCCESS) info.Tempo = tempo;
    int64_t ticks = 0;
    const bool positioned = transport->GetCurrentTickPosition(&ticks) == aax::AAX_SUCCESS;
    if (positioned) info.Position = Quarters(ticks);
    int32_t numerator = 4;
    int32_t denominator = 4;
    transport->GetCurrentMeter(&numerator, &denominator);
    if (numerator < 1 || denominator < 1) numerator = denominator = 4;
    info.TimeSigNumerator = numerator;
    info.TimeSigDenominator = denominator;
    if (positioned) info.BarStart = info.BarStartAt(info.Position);
    bool looping = false;
    int64_t loopStart = 0;
    int64_t loopEnd = 0;
    if (transport->GetCurrentLoopPosition(&looping, &loopStart, &loopEnd) == aax::AAX_SUCCESS &&
        looping) {
      info.LoopStart = Quarters(loopStart);
      info.LoopEnd = Quarters(loopEnd);
    }
    bool playing = false;
    if (transport->IsTransportPlaying(&playing) == aax::AAX_SUCCESS && playing) {
      info.Flags |= ZTransportInfo::kPlaying;
    }
  } catch (const ZException&) {
  } catch (...) {
    detail::ReportAAXException("ZAudioPluginAAXAdapter::GetPlaybackInfo");
  }
}

void ZAudioPluginAAXAdapter::BeginEdit(int32_t index) {
  detail::AAXGuarded("ZAudioPluginAAXAdapter::BeginEdit", aax::AAX_SUCCESS,
                     [&] { return TouchParameter(Identifier(index).c_str()); });
}

void ZAudioPluginAAXAdapter::SetParameterAutomated(int32_t index, double value) {
  detail::AAXGuarded("ZAudioPluginAAXAdapter::PerformEdit", aax::AAX_SUCCESS, [&] {
    return AAX_CEffectParameters::SetParameterNormalizedValue(Identifier(index).c_str(), value);
  });
}

void ZAudioPluginAAXAdapter::EndEdit(int32_t index) {
  detail::AAXGuarded("ZAudioPluginAAXAdapter::EndEdit", aax::AAX_SUCCESS,
                     [&] { return ReleaseParameter(Identifier(index).c_str()); });
}

void ZAudioPluginAAXAdapter::SendBypassAutomation() {
  detail::AAXGuarded("ZAudioPluginAAXAdapter::SendBypassAutomation", aax::AAX_SUCCESS, [&] {
    const ZAutomationMuteGuard mute(audioPlugin_);
    const double value = audioPlugin_.Bypass.IsOn() ? 1.0 : 0.0;
    return AAX_CEffectParameters::SetParameterNormalizedValue(aax::MasterBypassID, value);
  });
}

void ZAudioPluginAAXAdapter::GenerateMIDIEvent(int32_t offset, const uint8_t* message) {
  if (message == nullptr) return;
  detail::AAXGuarded("ZAudioPluginAAXAdapter::GenerateMIDIEvent", aax::AAX_SUCCESS, [&] {
    aax::AAX_CMidiPacket packet{};
    packet.mTimestamp = static_cast<uint32_t>(std::max(offset, 0));
    packet.mLength = 4;
    std::copy(message, message + 4, packet.mData);
    packet.mIsImmediate = false;
    const ZLockGuard lock(midiOutLock_, true, true);
    pendingMIDIOut_.push_back(packet);
    return aax::AAX_SUCCESS;
  });
}

void ZAudioPluginAAXAdapter::ReportLatency(int32_t samples) {
  ZAudioPluginInterface::ReportLatency(samples);
  if (!constructionDone_ || Controller() == nullptr || DeferLatencyCallToHost()) return;
  detail::AAXGuarded("ZAudioPluginAAXAdapter::ReportLatency", aax::AAX_SUCCESS,
                     [&] { return Controller()->SetSignalLatency(samples); });
}

bool ZAudioPluginAAXAdapter::ChangeEditorSize(int32_t width, int32_t height) {
  if (guiView_ == nullptr) return false;
  int32_t idle = 0;
  if (!ResizeGuard().compare_exchange_strong(idle, 1)) return false;
  detail::AAXGuarded("ZAudioPluginAAXAdapter::ChangeEditorSize", aax::AAX_SUCCESS, [&] {
    aax::AAX_Point size{static_cast<float>(height), static_cast<float>(width)};
    return guiView_->SetViewSize(size);
  });
  ResizeGuard().store(0);
  return false;
}

void ZAudioPluginAAXAdapter::TouchAutomation(int32_t index, int32_t mouseEvent) {
  if (guiView_ == nullptr || index < 0) return;
  detail::AAXGuarded("ZAudioPluginAAXAdapter::TouchAutomation", aax::AAX_SUCCESS, [&] {
    {
      const ZLockGuard lock(audioPlugin_.GetParameterListLock(), true, true);
      if (index >= audioPlugin_.GetHostParameterCount()) return aax::AAX_SUCCESS;
    }
    if (mouseEvent >= 0 && mouseEvent <= 5) {
      uint32_t modifiers = 0;
      guiView_->GetModifiers(&modifiers);
      const std::string id = Identifier(index);
      const bool secondary = mouseEvent != kPress && mouseEvent != kRelease;
      if (secondary) modifiers |= kSecondaryModifier;
      if (mouseEvent <= 2) {
        guiView_->HandleParameterMouseDown(id.c_str(), modifiers);
      } else {
        guiView_->HandleParameterMouseUp(id.c_str(), modifiers);
      }
    }
    ZAudioPluginInterface::TouchAutomation(index, mouseEvent);
    return aax::AAX_SUCCESS;
  });
}
