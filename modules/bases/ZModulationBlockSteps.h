#pragma once
// Steps that the single-LFO modulation modules (phaser, tremolo) take around every block: the
// LFO override's ramp and the shape refresh before it, the channels' LFO offsets at re-setup,
// and the LFO phase after it.

#include <cstdint>

#include "core/ZArray.h"
#include "modules/bases/ZModulationPluginBaseT.h"

// One LFO phase offset per channel, in turns.
using ZChannelPhaseOffsets = ZAlignedSmallArray<double, 2>;

// [audio thread] The override's ramp over a block of count samples; while no override drives
// the LFO, a changed shape is rendered (never waiting on its lock: a busy shape renders at a
// later block) and the block is marked for the de-click when it was.
void ZPrepareModulationShape(ZModulationPluginBaseT& module, int32_t count);

// [audio thread] state's phase after count samples: held at the MIDI reset's end position while
// it runs single shots, else wrapped into [0, 1).
void ZAdvanceModulationPhase(const ZModulationPluginBaseT& module, ZLFOState& state, int32_t count);

// Channel 0 at 0, channel k at the running sum of k steps, each negative sum lifted by one
// turn; the LFO reads them modulo one turn. The count stays as the set-up sized it.
void ZFillChannelPhaseOffsets(ZChannelPhaseOffsets& offsets, double step);
