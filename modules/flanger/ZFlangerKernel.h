#pragma once
// ZFlangerKernel: one block of the flanger for every channel: the LFO block turned into sweep
// positions, the range glide, the modulated delay line read (four-point cubic, or windowed sinc
// when the line was set up for it), the pre-delay, the Max and Min frequency filters, saturation,
// the feedback write, the dry delay, the Jet tremolo and the Depth mix.
//
// One algorithm with five compile-time switches, built as 32 instances; an instance holds only
// the stages of its switches, so a stage at rest costs nothing per sample. Instance number:
// 16 dry delay + 8 saturation + 4 range glide + 2 moving depth + Jet.

#include <cstdint>

class ZFlanger;

// The per-block ramps: the value at sample k is start + k × step.
struct ZFlangerBlockValues {
  double DepthStart = 0.0;
  double DepthStep = 0.0;
  double JetStart = 0.0;
  double JetStep = 0.0;
  double JetPhaseStart = 0.0;
  double JetPhaseStep = 0.0;
  double FeedbackStart = 0.0;
  double FeedbackStep = 0.0;
};

struct ZFlangerKernelSwitches {
  bool DryDelay = false;
  bool Saturation = false;
  bool RangeGlide = false;
  bool DepthMoving = false;
  bool JetActive = false;

  int32_t Number() const noexcept {
    return 16 * DryDelay + 8 * Saturation + 4 * RangeGlide + 2 * DepthMoving + JetActive;
  }
};

// [audio thread] Renders n >= 1 samples of inputs[c] into outputs[c] for every channel of the
// module's processor (inputs and outputs may be the same arrays). Reads the LFO from the
// processor's phase without moving it; advances the lines, filter and saturation states and the
// de-click records, and with the range glide the processor's range and glide step. Allocates
// nothing once the processor's work buffer is as long as the block.
using ZFlangerKernel = void (*)(ZFlanger& module, const ZFlangerBlockValues& values,
                                const float* const* inputs, float* const* outputs, int32_t n);

// The instance numbered 0 .. 31.
ZFlangerKernel ZFlangerKernelInstance(int32_t number);

// The Jet gain for a depth and a shape value: 1 - |depth| .. 1, upside down for a negative depth.
inline double ZFlangerJetGain(double depth, double shape) {
  return depth >= 0.0 ? 1.0 + depth * (shape * 0.5 - 0.5) : 1.0 + depth * (shape * 0.5 + 0.5);
}
