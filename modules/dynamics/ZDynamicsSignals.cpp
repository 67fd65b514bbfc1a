#include "modules/dynamics/ZDynamicsSignals.h"

#include <algorithm>

#include "modules/dynamics/ZGainReductionMeters.h"

ZDynamicsTraces::ZDynamicsTraces(const ZDynamicsProcessor& processor,
                                 const ZDynamicsChannel* const* states, int32_t count,
                                 int32_t channelCount)
    : channels(std::clamp(channelCount, 0, ZAudioPlugin::kMaxChannelPointers)) {
  const int32_t detectors = std::clamp(processor.ChannelCount, 1, std::max(channelCount, 1));
  for (int32_t k = 0; k < channels; ++k) {
    const ZDynamicsChannel& channel = *states[k % detectors];
    const auto index = static_cast<size_t>(k);
    levels[index] = channel.EnvelopeCopy.Count() >= count ? channel.EnvelopeCopy.Data() : nullptr;
    gains[index] = channel.GainCopy.Count() >= count ? channel.GainCopy.Data() : nullptr;
  }
}

void ZSendDynamicsSignals(ZAudioPlugin& module, const ZDynamicsProcessor& processor,
                          const ZDynamicsChannel* const* states, int32_t count, int32_t channels) {
  const uint8_t requests = module.GetPluginFlags();
  if (channels <= 0 || count <= 0 || !ZAudioPlugin::IsMeteringEnabled() ||
      (requests & (ZAudioPlugin::kRequestsGainSignals | ZAudioPlugin::kRequestsLevelSignals)) == 0)
    return;
  const ZDynamicsTraces traces(processor, states, count, channels);
  if ((requests & ZAudioPlugin::kRequestsLevelSignals) != 0)
    module.SendLevelSignals(traces.levels.data(), count, traces.channels);
  if ((requests & ZAudioPlugin::kRequestsGainSignals) != 0)
    module.SendGainSignals(traces.gains.data(), count, traces.channels);
}

void ZFeedGainReduction(ZGainReductionMeters& meters, const ZDynamicsProcessor& processor,
                        const ZDynamicsChannel* const* states, int32_t count, int32_t channels) {
  if (channels <= 0 || count <= 0 || !ZAudioPlugin::IsMeteringEnabled() || !meters.IsAttached())
    return;
  const ZDynamicsTraces traces(processor, states, count, channels);
  meters.Feed(traces.gains.data(), count, traces.channels);
}

void ZReserveDynamicsTraces(ZDynamicsChannel& channel) {
  channel.EnvelopeCopy.Grow(ZAudioPlugin::kMaxPieceLength);
  channel.GainCopy.Grow(ZAudioPlugin::kMaxPieceLength);
}
