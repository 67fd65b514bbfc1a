#pragma once
// The evaluation context a module hands to its parameters' modulation and to the plug-in core's
// per-block helpers: the voice or block being computed. The note handling sets the frequency
// factors and the pitch; the helpers only read them as numbers.

#include <cstdint>

class ZModulationVoice;

class ZModulationContext {
 public:
  // Multiplies the keytracked (first) and the absolute (second, times 440 Hz) reference.
  double FrequencyFactor = 1.0;
  double SecondFrequencyFactor = 1.0;
  double PitchFactor = 1.0;
  // One pitch factor per sample of the block, or null while the pitch is constant.
  const double* PitchArray = nullptr;
  // The voice's random generator and analog drift paths; without one nothing drifts.
  ZModulationVoice* Voice = nullptr;
};
