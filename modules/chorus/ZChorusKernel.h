#pragma once
// ZChorusKernel: one block of the chorus for every channel: input stage (feedback return with
// its limiter, Max and Min frequency filters, saturation), the delay-line write, the dry path, the
// voices read back at their LFO positions (four-point cubic, or windowed sinc in high quality),
// stereo spread through the Haas rings, voice and output tremolo, and the feedback write.
//
// One algorithm with six compile-time switches, built as 64 instances; an instance holds only
// the stages of its switches, so a stage at rest costs nothing per sample. Instance number:
// 32 high quality + 16 saturation + 8 dry/wet ramp + 4 voice tremolo + 2 tremolo + feedback.

#include <cstdint>

class ZChorus;
class ZChorusProcessor;

// The per-block ramps: the value at sample j of a call is start + j × step.
struct ZChorusRamps {
  double DryWetStart = 0.0;
  double DryWetStep = 0.0;
  double TremoloStart = 0.0;
  double TremoloStep = 0.0;
  double VoiceTremoloStart = 0.0;
  double VoiceTremoloStep = 0.0;
  double FeedbackGainStart = 0.0;
  double FeedbackGainStep = 0.0;
  double SaturationStart = 0.0;
  double SaturationStep = 0.0;
};

struct ZChorusKernelSwitches {
  bool HighQuality = false;
  bool WithSaturation = false;
  bool RampDryWet = false;
  bool WithVoiceTremolo = false;
  bool WithTremolo = false;
  bool WithFeedback = false;

  int32_t Number() const noexcept {
    return 32 * HighQuality + 16 * WithSaturation + 8 * RampDryWet + 4 * WithVoiceTremolo +
           2 * WithTremolo + WithFeedback;
  }
};

// [audio thread] Renders inputs[c][offset .. offset + n) into outputs[c][offset .. offset + n)
// for every channel of the processor (inputs and outputs may be the same arrays). Advances the
// processor's rings, filter, limiter, saturation and LFO states and the module's last tremolo
// phase; leaves the voice phases to the caller. Allocates nothing once the LFO blocks are as long
// as the block.
using ZChorusKernel = void (*)(ZChorus& module, const ZChorusRamps& ramps,
                               ZChorusProcessor& processor, int32_t offset,
                               const float* const* inputs, float* const* outputs, int32_t n);

// The instance numbered 0 .. 63.
ZChorusKernel ZChorusKernelInstance(int32_t number);

// The tremolo gain for a depth and a shape value: 1 - |depth| .. 1, upside down for a negative
// depth.
inline double ZChorusTremoloGain(double depth, double shape) {
  return depth >= 0.0 ? 1.0 + depth * (0.5 * shape - 0.5) : 1.0 + depth * (0.5 * shape + 0.5);
}
