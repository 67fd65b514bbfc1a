#pragma once
// The bass enhancer's synthesis, which runs once per block on the mono sum of the channels' bass
// bands: the generator stage that drives a soft clipper, adds harmonics and low-passes the
// result, the harmonics generator, and the octave divider that turns a periodic signal into one
// an octave lower.
//
// Threads: audio thread only. Long blocks are worked in pieces of bounded stack scratch.

#include <cstdint>

#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/filters/ZFilter.h"
#include "plugin/parameters/ZNumberParameters.h"

// buffer = c1 x + c2 2x^2 + c3 (4x^3 - 3x) with x = k buffer (c1's term unclamped, the others on
// x clamped to -1 .. 1); the order is the highest coefficient above 1e-8 in magnitude (order 0
// gives silence, order 1 the scaled input).
void ZGenerateHarmonics(float* buffer, int32_t n, float k, float c1, float c2, float c3);

// Flips the sign of the signal once per period: at the first sample above +1e-8 after the
// signal was below -1e-8. A periodic input comes out at half its frequency.
struct ZOctaveDivider {
  static constexpr double kSectionQs[2] = {1.306563, 0.541196};

  void Reset();
  void Divide(float* x, int32_t n);
  // The two-section Butterworth low-pass at min(frequency, 0.499 rate), designed anew, in place.
  void LowPass(float* x, int32_t n, double frequency, double sampleRate);

  float sign = 1.0f;
  bool armed = false;
  ZFilter sections[2];
  ZFilterState states[2];
};

// One of the generated signals: a pre-gain of 10^level, the soft clipper mixed by the
// saturation, harmonics above saturation 0, the tone low-pass and a post-gain of sqrt(level) x
// the wet weight. Level and wet glide across the block.
class ZBassGeneratorStage {
 public:
  ZBassGeneratorStage();
  void Reset();
  // level: the stage's level parameter (its last applied value is the block's start);
  // wetStart and wetChange the wet weight's start and change over the block (wetMoved when it
  // glides); toneFrequency in Hz.
  void Process(float* x, int32_t n, ZPercentParameter& level, bool wetMoved, double wetStart,
               double wetChange, double saturation, double sampleRate, double toneFrequency);

 private:
  ZWaveshaper shaper_;
  ZShaperAntialiasState shaperState_{};
  ZFilter tone_;
  ZFilterState toneState_;
};
