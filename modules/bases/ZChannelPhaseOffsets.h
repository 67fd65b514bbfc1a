#pragma once
// The channels' LFO phase offsets of the single-LFO modulation modules (phaser, tremolo), made
// at re-setup from the phase difference between neighbouring channels.

#include <cstdint>

#include "core/ZArray.h"

// One LFO phase offset per channel, in turns.
using ZChannelPhaseOffsets = ZAlignedSmallArray<double, 2>;

// Channel 0 at 0, channel k at the running sum of k steps, each negative sum lifted by one
// turn; the LFO reads them modulo one turn. The count stays as the set-up sized it.
void ZFillChannelPhaseOffsets(ZChannelPhaseOffsets& offsets, double step);
