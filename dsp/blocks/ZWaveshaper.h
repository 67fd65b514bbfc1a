#pragma once

#include <cstdint>

#include "dsp/kernels/ZVecKernelList.h"

// The per-channel history of the anti-aliased shaper: the previous scaled input u, the
// curve's antiderivative there and the last difference quotient (the mean of the curve over the
// last step, before the output scale). All zero is a valid start. One per channel, owned by
// whoever owns the waveshaper; never shared between threads.
struct ZShaperAntialiasState {
  double lastInput = 0.0;
  double lastIntegral = 0.0;
  double lastOutput = 0.0;
};
static_assert(sizeof(ZShaperAntialiasState) == 24, "channels' states are 24 bytes apart");

// The process-wide "SaturationAntialiasing" option of the global GUI settings (on by default),
// which load and store it. ZWaveshaper::SetType reads it each time it runs.
bool GetSaturationAntialiasing() noexcept;
void SetSaturationAntialiasing(bool on) noexcept;

// The waveshaper record: one of nine static saturation curves with an optional linear region
// below a threshold, output normalisation, first-order antiderivative anti-aliasing, a dry/wet
// mix and an even-harmonics term. Per sample, with y the shaped value and d = y - x:
//   out = x + mix·(d + evenHarmonics·min(|d|, |y|)²)
// SetType precomputes the constants and installs the routines; the block routines of
// VecSelectShaperKernel read the constants and write none of them. The anti-aliasing state is
// per channel and belongs to the caller. Audio thread only, SetType included.
struct ZWaveshaper {
  using Transfer = float (*)(const ZWaveshaper* shaper, ZShaperAntialiasState* state, float x);

  // The saturator's "Mode" list: "Soft 1" .. "Soft 4", "Clip 1" .. "Clip 3", "Folder 1",
  // "Folder 2". The folders fold the input with a triangle of period 2 before the curves of
  // Soft2 and Clip3 and are never anti-aliased.
  enum Type : int32_t {
    Soft1 = 0,
    Soft2 = 1,
    Soft3 = 2,
    Soft4 = 3,
    Clip1 = 4,
    Clip2 = 5,
    Clip3 = 6,
    Folder1 = 7,
    Folder2 = 8,
  };

  // Selects the curve and precomputes everything the routines read; cheap when nothing
  // changed. A threshold above 1e-8 keeps inputs below it linear (and turns anti-aliasing
  // off); a type outside 0..8 passes audio through.
  void SetType(int32_t type, double threshold, bool normalize, bool antialias);
  // One channel; the mix moves by mixStep per sample (a step below 1e-10 holds it).
  void ProcessRamped(ZShaperAntialiasState* state, const float* in, float* out, int32_t count,
                     double mixStart, double mixStep);
  // Every channel, after an input drive gain; with ramp the mix, the drive and the
  // even-harmonics amount all move per sample, each channel from the same start values.
  // states holds one state per channel; in and out may be the same buffers.
  void Process(ZShaperAntialiasState* states, const float* const* in, float* const* out,
               int32_t count, int32_t channels, bool ramp, double mixStart, double mixStep,
               double driveStart, double driveStep, double evenStart, double evenStep);

  float mix = 1.0f;            // 0 keeps the input, 1 gives the shaped signal
  float threshold = 0.0f;      // input magnitude up to which the knee forms stay linear
  float evenHarmonics = 0.0f;  // weight of the even-harmonics term; off at 1e-8 and below
  int32_t type = 0;            // curve 0..8: Soft1..Soft4, Clip1..Clip3, Folder1, Folder2
  bool antialiased = false;
  bool normalize = false;
  float edgeValue = 1.0f;         // the curve's value at the end of its input span
  float outputScale = 1.0f;       // S: gain on the curve's output
  float clipValue = 1.0f;         // C: output magnitude for input magnitudes of 1 and more
  float curveInputScale = 1.0f;   // k1: input (or excess over the threshold) to curve argument
  float curveOutputScale = 1.0f;  // k2: factor on the curve's value
  float inverseSpan = 1.0f;       // J: 1/(1 - threshold), at most 1e5
  Transfer rampedTransfer = nullptr;
  Transfer curve = nullptr;
  ZShaperBlockKernel blockTransfer = nullptr;
  ZShaperBlockKernel blockKernel = nullptr;
};
