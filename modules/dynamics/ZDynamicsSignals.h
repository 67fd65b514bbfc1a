#pragma once
// The level and gain traces of a dynamics processor's block, handed to the plug-in core for the
// module's container (ZAudioPlugin::SendLevelSignals, ZAudioPlugin::SendGainSignals) and to the
// module's gain-reduction meters.
//
// Threads: ZReserveDynamicsTraces at set-up; the others on the audio thread after the processor
// ran the block.

#include <array>
#include <cstdint>

#include "dsp/dynamics/ZDynamicsProcessor.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

class ZGainReductionMeters;

// Per channel the block's level and gain trace (null where a trace is shorter than the block).
// Linked channels share the first detector's traces.
struct ZDynamicsTraces {
  std::array<const float*, ZAudioPlugin::kMaxChannelPointers> levels{};
  std::array<const float*, ZAudioPlugin::kMaxChannelPointers> gains{};
  int32_t channels = 0;

  ZDynamicsTraces(const ZDynamicsProcessor& processor, const ZDynamicsChannel* const* states,
                  int32_t count, int32_t channels);
};

// Each trace the module asks for (its signal requests), while the metering switch is on.
void ZSendDynamicsSignals(ZAudioPlugin& module, const ZDynamicsProcessor& processor,
                          const ZDynamicsChannel* const* states, int32_t count, int32_t channels);

// The gain traces to the meters while the metering switch is on and a panel shows them.
void ZFeedGainReduction(ZGainReductionMeters& meters, const ZDynamicsProcessor& processor,
                        const ZDynamicsChannel* const* states, int32_t count, int32_t channels);

// Room in a channel's two traces for the longest sub-block, so that no block grows them.
void ZReserveDynamicsTraces(ZDynamicsChannel& channel);
