#include "modules/phaser/ZPhaserProcessor.h"

#include <algorithm>
#include <cstring>

namespace {

double PhaserLimit(double x) {
  return std::max(std::min(x, ZPhaserProcessor::kLimit), -ZPhaserProcessor::kLimit);
}

// Zeroed records for count channels.
template <class T>
void PhaserClearStates(ZAlignedSmallArray<T, 2>& states, int32_t count) {
  states.SetCount(count);
  if (count > 0) std::memset(static_cast<void*>(states.Data()), 0, sizeof(T) * count);
}

}  // namespace

ZPhaserProcessor::ZPhaserProcessor() {
  Saturator.mix = 1.0f;
  Saturator.SetType(ZWaveshaper::Soft1, 0.0, true, false);
}

void ZPhaserProcessor::Reset(int32_t channels, double sampleRate, int32_t maxBlock) {
  const int32_t n = std::max(channels, 0);
  Main.phase = 0.0;
  Main.increment = 0.0;
  Main.voices.SetCount(n, sampleRate);
  PhaserClearStates(Feedback, n);
  PhaserClearStates(Stages, n);
  Saturator.evenHarmonics = 1.0f;
  Saturator.SetType(ZWaveshaper::Clip2, 0.0, true, false);
  PhaserClearStates(ShaperStates, n);
  Work.Reserve(std::max(maxBlock, 1));
}

void ZPhaserProcessor::ProcessChannel(int32_t channel, int32_t stages, const float* in,
                                      const float* corners, float* out, int32_t count,
                                      const ZPhaserRamps& ramps) {
  double& fed = Feedback[channel];
  double* s = Stages[channel].s;
  ZShaperAntialiasState* shaperState = &ShaperStates[channel];
  double feedback = ramps.feedbackStart;
  double saturation = ramps.saturationStart;
  double mix = ramps.mixStart;
  for (int32_t j = 0; j < count; ++j) {
    const double dry = in[j];
    const double u = corners[j];
    const double a = (1.0 - u) / (1.0 + u);
    double x = dry + feedback * fed;
    for (int32_t k = 0; k < stages; ++k) {
      const double y = s[k] - a * x;
      s[k] = PhaserLimit(x + a * y);
      x = PhaserLimit(y);
    }
    fed = x;
    Saturator.mix = static_cast<float>(saturation);
    const double wet = Saturator.rampedTransfer(&Saturator, shaperState, static_cast<float>(x));
    out[j] = static_cast<float>(dry + (wet - dry) * mix);
    feedback += ramps.feedbackStep;
    saturation += ramps.saturationStep;
    mix += ramps.mixStep;
  }
}
