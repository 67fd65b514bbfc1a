#include "modulation/ZAnalogDrift.h"

#include <algorithm>
#include <cmath>

#include "modulation/ZModulationVoice.h"

double ZAnalogDrift::Step(ZModulationVoice& voice, const ZAnalogDriftSettings& settings,
                          double amount) {
  return amount * 2.0 * settings.Amount * (voice.NextRandom() - 0.5);
}

void ZAnalogDrift::AddBlock(ZModulationVoice& voice, ZDriftState& state,
                            const ZAnalogDriftSettings& settings, double amount, float* out,
                            int32_t count) {
  const auto gain = static_cast<float>(2.0 * (amount * settings.Amount));
  const double increment =
      2.0 * std::exp2(4.0 * settings.Speed - 1.0) / std::max(settings.SampleRate, 1.0);
  // An overshoot left by the previous block is dropped: the path takes its next point at once.
  double phase = std::clamp(state.Phase, 0.0, 1.0);
  float p0 = state.Points[0];
  float p1 = state.Points[1];
  float p2 = state.Points[2];
  float p3 = state.Points[3];
  for (int32_t i = 0; i < count; ++i) {
    if (phase >= 1.0) {
      phase -= std::floor(phase);
      p0 = p1;
      p1 = p2;
      p2 = p3;
      p3 = static_cast<float>(voice.NextRandom());
    }
    const auto t = static_cast<float>(phase);
    // The Catmull-Rom spline through the four points, between p1 and p2.
    float y = p1 + t * (0.5f * (p2 - p0) +
                        t * (p0 + 2.0f * p2 +
                             0.5f * (t * (3.0f * (p1 - p2) + p3 - p0) - 5.0f * p1 - p3)));
    y = std::clamp(y, 0.0f, 1.0f);
    out[i] += (y - 0.5f) * gain;
    phase += increment;
  }
  state.Phase = phase;
  state.Points = {p0, p1, p2, p3};
}
