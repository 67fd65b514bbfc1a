#include "dsp/dynamics/ZDynamicsProcessor.h"

#include <algorithm>
#include <cmath>

#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

namespace {

bool FullyLinked(double link) { return std::fabs(link - 1.0) < 1e-10; }

// Bypassed and silent, storage kept: a later length grows from silence, and a re-setup on the
// audio thread finds the storage its owner reserved.
void DynamicsClearLookAhead(ZDelayLine& line) {
  line.SetLength(0);
  line.Clear();
}

// The keys of the side-chain members, in their stored order.
struct StoredKeys {
  ZXMLKey link{"LinkChannels"}, play{"SideChainPlay"}, secondary{"SideChainSecondaryChannel"},
      lookAhead{"LookAheadDelay"}, trueRMS{"TrueRMS"}, superFast{"SuperFastAttack"};
  static const StoredKeys& Get() {
    static const StoredKeys keys;
    return keys;
  }
};

void ZeroStates(ZFilterState* states, int32_t count) {
  std::fill(states, states + count, ZFilterState{});
}

}  // namespace

ZDynamicsProcessor::ZDynamicsProcessor(ZAudioPlugin* owner) : SideChain(owner) {}

void ZDynamicsProcessor::InitializeSideChain(ZAudioPlugin* owner) {
  SideChainReady = true;
  SideChain.Initialize(owner);
}

void ZDynamicsProcessor::StoreSideChain(const ZStoreContext& context, bool full) {
  if (context.IsStoring()) {
    StoreSideChain(context, full,
                   {LinkChannels, SideChainSecondaryChannel, LookAheadDelay, SideChain.Enabled});
    return;
  }
  const StoredKeys& keys = StoredKeys::Get();
  ZXMLItem& item = *context.item;
  // The first four keep their value when absent.
  if (item.HasAttribute(keys.link)) LinkChannels = item.GetAttribute().GetDouble();
  if (item.HasAttribute(keys.play)) SideChainPlay = item.GetAttribute().GetBool();
  if (item.HasAttribute(keys.secondary)) SideChainSecondaryChannel = item.GetAttribute().GetBool();
  if (item.HasAttribute(keys.lookAhead)) LookAheadDelay = std::max(item.GetAttribute().GetInt(), 0);
  TrueRMS = item.HasAttribute(keys.trueRMS) ? item.GetAttribute().GetBool() : true;
  SuperFastAttack = item.HasAttribute(keys.superFast) ? item.GetAttribute().GetBool() : false;
  SideChain.Store(context, full);
}

void ZDynamicsProcessor::StoreSideChain(const ZStoreContext& context, bool full,
                                        const ZDynamicsStoredSetup& setup) {
  const StoredKeys& keys = StoredKeys::Get();
  ZXMLItem& item = *context.item;
  item.SetAttribute(keys.link, ZVariant(setup.LinkChannels));
  item.SetAttribute(keys.play, ZVariant(static_cast<int8_t>(SideChainPlay ? 1 : 0)));
  item.SetAttribute(keys.secondary,
                    ZVariant(static_cast<int8_t>(setup.SideChainSecondaryChannel ? 1 : 0)));
  item.SetAttribute(keys.lookAhead, ZVariant(setup.LookAheadDelay));
  if (!TrueRMS) item.SetAttribute(keys.trueRMS, ZVariant(static_cast<int8_t>(0)));
  if (SuperFastAttack) item.SetAttribute(keys.superFast, ZVariant(static_cast<int8_t>(1)));
  bool enabled = setup.SideChainEnabled;
  SideChain.Store(context, full, enabled);
}

void ZDynamicsProcessor::PrepareSideChain(double sampleRate) { SideChain.Prepare(sampleRate); }

void ZDynamicsProcessor::Reserve(int32_t channels, int32_t count, ZDynamicsChannel* const* states) {
  detection_.Grow(channels);
  detectors_.Grow(channels);
  for (int32_t c = 0; c < channels; ++c) states[c]->DetectionScratch.Grow(count);
}

void ZDynamicsProcessor::Configure(ZFollowerSettings& s) {
  s.TrueRMS = TrueRMS;
  // A floor at the threshold: the envelope never falls below it, so attacks start from there.
  s.LevelFloor = SuperFastAttack ? s.Threshold : 0.0;
  ZEnvelopeFollower::Configure(s);
  if (StaticGainOnly) {
    LookAheadActive = false;
    return;
  }
  SideChain.Eq.SetLock(OwnerLock);
  SideChain.UpdateBandPass(s.SampleRate);
  LookAheadActive = LookAheadDelay > 0;
  UseSideChainInput = SideChainSecondaryChannel;
}

void ZDynamicsProcessor::ResetChannel(ZDynamicsChannel& channel) {
  channel.Reset();
  SideChain.PrepareChannel(channel.SideChainState);
  DynamicsClearLookAhead(channel.LookAheadLine);
}

void ZDynamicsProcessor::AttachChannel(ZDynamicsChannel& channel) {
  ZDynamicsDetector::AttachChannel(channel);
  if (StaticGainOnly) return;
  if (LookAheadDelay > 0) {
    channel.LookAheadLine.SetLength(LookAheadDelay);
  } else {
    DynamicsClearLookAhead(channel.LookAheadLine);
  }
}

void ZDynamicsProcessor::SyncChannels(int32_t count, ZDynamicsChannel* const* channels) {
  if (count <= 0) return;
  const ZDynamicsChannel& first = *channels[0];
  for (int32_t c = 1; c < count; ++c) {
    ZDynamicsChannel& channel = *channels[c];
    if (!FullyLinked(LinkChannels)) {
      channel.Envelope = first.Envelope;
      channel.AutoReleaseLength = first.AutoReleaseLength;
    } else {
      // The detector and side-chain state only: the channel's audio still runs through its
      // look-ahead line, which must keep its delay.
      channel.Reset();
      SideChain.ResetChannel(channel.SideChainState);
    }
  }
}

bool ZDynamicsProcessor::IsSettled(int32_t count, ZDynamicsChannel* const* channels) {
  if (StaticGainOnly || count <= 0) return true;
  for (int32_t c = 0; c < count; ++c) {
    ZDetectorChannel* channel = channels[c];
    if (!DetectorChannelsSettled(1, &channel)) return false;
  }
  return true;
}

void ZDynamicsProcessor::Process(const float* const* in, float* const* out,
                                 const float* const* sideChain, int32_t count, int32_t channels,
                                 ZDynamicsChannel* const* states, bool gainOnly) {
  if (count <= 0 || channels <= 0) return;
  if (StaticGainOnly) {
    const float g = static_cast<float>(DryGain + WetScale);
    for (int32_t c = 0; c < channels; ++c) {
      if (gainOnly) {
        std::fill(out[c], out[c] + count, g);
      } else {
        for (int32_t i = 0; i < count; ++i) out[c][i] = in[c][i] * g;
      }
    }
    LookAheadActive = false;
    ClearChannelOutputs(*states[0], count);
    return;
  }
  detection_.Grow(channels);
  detectors_.Grow(channels);
  const float* const* source = UseSideChainInput && sideChain != nullptr ? sideChain : in;
  const bool filtered = SideChain.IsActive() || SideChainPlay;
  for (int32_t c = 0; c < channels; ++c) {
    ZDynamicsChannel& state = *states[c];
    detectors_[c] = &state;
    detection_[c] = source[c];
    if (filtered) {
      state.DetectionScratch.Grow(count);
      SideChain.ProcessBlock(state.SideChainState, source[c], state.DetectionScratch.Data(), count,
                             !SideChainPlay);
      detection_[c] = state.DetectionScratch.Data();
    }
  }
  for (int32_t c = 0; c < channels; ++c) {
    ZDynamicsChannel& state = *states[c];
    if (LookAheadActive) {
      // The gain comes from the undelayed signal; keep it when the output overwrites it.
      if (detection_[c] == out[c]) {
        state.DetectionScratch.Grow(count);
        std::copy(out[c], out[c] + count, state.DetectionScratch.Data());
        detection_[c] = state.DetectionScratch.Data();
      }
      if (!gainOnly) state.LookAheadLine.Process(in[c], out[c], count);
    } else if (!gainOnly && in[c] != out[c]) {
      std::copy(in[c], in[c] + count, out[c]);
    }
  }
  ProcessChannels(detection_.Data(), out, count, channels, detectors_.Data(), LinkChannels,
                  gainOnly);
  if (!gainOnly && SideChain.Enabled && SideChainPlay) {
    for (int32_t c = 0; c < channels; ++c) std::copy(detection_[c], detection_[c] + count, out[c]);
  }
}

void ZDynamicsProcessor::ProcessSilence(int32_t count, int32_t channels,
                                        ZDynamicsChannel* const* states) {
  if (StaticGainOnly || count <= 0 || channels <= 0) return;
  if (SideChain.IsActive()) {
    for (int32_t c = 0; c < channels; ++c) {
      ZSideChainChannel& s = states[c]->SideChainState;
      if (SideChain.PsychoacousticPrefilter) ZeroStates(s.PrefilterState, 4);
      if (SideChain.LoudnessPrefilter) ZeroStates(s.LoudnessState, 2);
      if (SideChain.LowPassActive) s.LowPassState = ZFilterState{};
      if (SideChain.HighPassActive) s.HighPassState = ZFilterState{};
      if (SideChain.ThreePhaseFiltering)
        ZeroStates(s.PhaseSplitterState, ZPhaseSplitter::kSections);
    }
  }
  if (FullyLinked(LinkChannels)) {
    ChannelCount = 1;
    ZEnvelopeFollower::ProcessSilence(*states[0], count);
    return;
  }
  ChannelCount = channels;
  for (int32_t c = 0; c < channels; ++c) ZEnvelopeFollower::ProcessSilence(*states[c], count);
}
