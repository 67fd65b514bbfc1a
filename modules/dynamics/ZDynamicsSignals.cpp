#include "modules/dynamics/ZDynamicsSignals.h"

#include <algorithm>
#include <array>

#include "plugin/audioplugin/ZAudioPlugin.h"

void ZSendDynamicsSignals(ZAudioPlugin& module, const ZDynamicsProcessor& processor,
                          const ZDynamicsChannel* const* states, int32_t count, int32_t channels) {
  const uint8_t requests = module.GetPluginFlags();
  if (channels <= 0 || count <= 0 || !ZAudioPlugin::IsMeteringEnabled() ||
      (requests & (ZAudioPlugin::kRequestsGainSignals | ZAudioPlugin::kRequestsLevelSignals)) == 0)
    return;
  const int32_t detectors = std::clamp(processor.ChannelCount, 1, channels);
  const int32_t traced = std::min(channels, ZAudioPlugin::kMaxChannelPointers);
  std::array<const float*, ZAudioPlugin::kMaxChannelPointers> levels{};
  std::array<const float*, ZAudioPlugin::kMaxChannelPointers> gains{};
  for (int32_t k = 0; k < traced; ++k) {
    const ZDynamicsChannel& channel = *states[k % detectors];
    const auto index = static_cast<size_t>(k);
    levels[index] = channel.EnvelopeCopy.Count() >= count ? channel.EnvelopeCopy.Data() : nullptr;
    gains[index] = channel.GainCopy.Count() >= count ? channel.GainCopy.Data() : nullptr;
  }
  if ((requests & ZAudioPlugin::kRequestsLevelSignals) != 0)
    module.SendLevelSignals(levels.data(), count, traced);
  if ((requests & ZAudioPlugin::kRequestsGainSignals) != 0)
    module.SendGainSignals(gains.data(), count, traced);
}

void ZReserveDynamicsTraces(ZDynamicsChannel& channel) {
  channel.EnvelopeCopy.Grow(ZAudioPlugin::kMaxPieceLength);
  channel.GainCopy.Grow(ZAudioPlugin::kMaxPieceLength);
}
