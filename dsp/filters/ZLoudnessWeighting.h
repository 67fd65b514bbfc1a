#pragma once
// The K-weighting of loudness measurement: a 4 dB high shelf at 1501.5 Hz (Q 0.7072) followed
// by a 38.05 Hz high-pass (Q 0.5), the high-pass scaled so that the pair has unity gain at
// 1 kHz. Side-chain prefiltering, automatic gain control and impulse-response levelling all
// weigh loudness this way.

#include "dsp/filters/ZFilter.h"

inline constexpr int32_t kLoudnessSectionCount = 2;

// Designs the two sections for sampleRate (Hz).
void SetupLoudnessWeighting(ZFilter (&sections)[kLoudnessSectionCount], double sampleRate);
