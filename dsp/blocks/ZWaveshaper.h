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

// The waveshaper record: one of nine static saturation curves with an optional linear region
// below a threshold, a dry/wet mix and an even-harmonics term. The block routines of
// VecSelectShaperKernel read the curve constants below and write none of them.
struct ZWaveshaper {
  using Transfer = float (*)(const ZWaveshaper* shaper, ZShaperAntialiasState* state, float x);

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
