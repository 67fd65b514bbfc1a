#pragma once
// The level and gain traces of a dynamics processor's block, handed to the plug-in core for the
// module's container (ZAudioPlugin::SendLevelSignals, ZAudioPlugin::SendGainSignals).
//
// Threads: ZReserveDynamicsTraces at set-up; ZSendDynamicsSignals on the audio thread after the
// processor ran the block.

#include <cstdint>

#include "dsp/dynamics/ZDynamicsProcessor.h"

class ZAudioPlugin;

// Each trace the module asks for (its signal requests), while the metering switch is on.
// Linked channels share the first detector's traces; a trace shorter than the block counts as
// missing.
void ZSendDynamicsSignals(ZAudioPlugin& module, const ZDynamicsProcessor& processor,
                          const ZDynamicsChannel* const* states, int32_t count, int32_t channels);

// Room in a channel's two traces for the longest sub-block, so that no block grows them.
void ZReserveDynamicsTraces(ZDynamicsChannel& channel);
