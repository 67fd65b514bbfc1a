#pragma once
// Analog drift: every modulated parameter wanders slowly and randomly, differently for each
// voice. The plug-in gives the switch, the amount A and the speed; each parameter scales A by its
// own drift amount d. A single value takes one random step within +-d A; a block follows a
// smooth Catmull-Rom path through random points, kept by the voice from block to block.

#include <cstdint>

class ZModulationVoice;
struct ZDriftState;

// The plug-in's drift settings as the modulators read them.
struct ZAnalogDriftSettings {
  // The plug-in's drift switch is on and the plug-in does not suppress drift.
  bool On = false;
  // A, the global amount.
  double Amount = 0.0;
  // s: the path takes 2^(4 s) new points per second.
  double Speed = 0.0;
  double SampleRate = 48000.0;
};

class ZAnalogDrift {
 public:
  // [audio thread] d 2 A (u - 0.5) for one random u of the voice.
  static double Step(ZModulationVoice& voice, const ZAnalogDriftSettings& settings,
                     double amount);
  // [audio thread] Adds count samples of a drift path of the voice, (y - 0.5) 2 d A with the
  // path's y clamped to 0..1, to out; the path continues where it stopped and draws its new
  // points from the voice's generator.
  static void AddBlock(ZModulationVoice& voice, ZDriftState& state,
                       const ZAnalogDriftSettings& settings, double amount, float* out,
                       int32_t count);
};
