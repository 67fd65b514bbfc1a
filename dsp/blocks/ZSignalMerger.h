#pragma once
// ZSignalMerger: combines one input of the mixer with the mix of the inputs before it. Per
// block the merger computes a signal s from the input x and the mix m by its mode and mixes s
// into m, in place, by the dry/wet amount w (MixInto):
//   m = min(2 - |w|, 1)·m + clamp(w, -1, 1)·s
// so amounts 0..1 add a growing share of s to the full mix, 1..2 fade the mix out while s
// stays at full level (2 replaces the mix) and negative amounts subtract s. Depth and dry/wet
// arrive as a start value and a per-sample step.
//
// Audio thread, under the owner's processing lock. Setup allocates the mode's state; Merge
// allocates nothing (mode 6 grows its windows only when the depth asks for a longer one) and
// keeps at most 1024 samples a buffer of scratch on the stack.

#include <cstdint>
#include <vector>

#include "dsp/blocks/ZMergerDelay.h"
#include "dsp/blocks/ZPhaseSplitter.h"
#include "dsp/filters/ZDelayLine.h"
#include "dsp/filters/ZFilter.h"

class ZSignalMerger {
 public:
  // The "Mode" parameter's values (the field Mode holds one).
  enum MergeMode : int32_t {
    Mix = 0,                     // "Mix": x
    FrequencyModulation = 1,     // "Frequency modulation": m delayed by D·depth·(1 - x)
    FrequencyModulationAbs = 2,  // "Frequency modulation (abs)": m delayed by 2·D·depth·|x|
    RingModulation = 3,          // "Ring modulation": m·x
    FrequencyShift = 4,          // "Frequency shift": the single-sideband product
    Maximization = 5,            // "Maximization": max(m, x)
    Convolution = 6,             // "Convolution": a running sum of |x|·m over a window
    Sync = 7,                    // "Sync": x re-phased at each rising zero crossing of m
  };
  static constexpr int32_t kChunk = 1024;

  // ceil(sampleRate × 0.01): the 10 ms the mixer passes as the maximum modulation delay.
  static int32_t MaxDelaySamples(double sampleRate);

  // Stores the values and prepares the mode's state (the state of earlier modes stays).
  void Setup(int32_t channels, double sampleRate, int32_t mode, int32_t maxDelay,
             bool highQuality);
  // [audio thread] Merges input into mix, in place in mix; modes 1 and 2 clamp the input
  // buffers to [-1, 1] in place.
  void Merge(float* const* input, float* const* mix, int32_t count, double dryWetStart,
             double dryWetStep, bool dryWetRamps, double depthStart, double depthStep,
             bool depthRamps);
  // [audio thread] Mixes source into samples offset .. offset + count - 1 of each mix channel.
  void MixInto(const float* const* source, float* const* mix, int32_t count, int32_t offset,
               double dryWetStart, double dryWetStep, bool dryWetRamps) const;

  bool HighQuality = false;
  int32_t Channels = 0;
  double SampleRate = 0.0;
  int32_t MaxDelay = 0;
  int32_t Mode = Mix;
  std::vector<ZMergerDelay> Delays;
  ZPhaseSplitter PhaseSplitter;
  std::vector<ZFilterState> MixPhaseStates;    // channels × 8, in section order
  std::vector<ZFilterState> InputPhaseStates;  // channels × 8
  std::vector<ZDelayLine> InputWindows;
  std::vector<ZDelayLine> MixWindows;
  std::vector<float> PreviousInput;
  std::vector<float> PreviousMix;
  std::vector<double> Counter;
  std::vector<double> Offset;

 private:
  struct Ramp {
    double start;
    double step;
    bool ramps;
    double At(int32_t i) const { return ramps ? start + i * step : start; }
  };

  // Writes one chunk of channel c's merged signal to s.
  void MergeChunk(int32_t c, float* x, const float* m, float* s, int32_t n, const Ramp& depth);
  void Modulate(int32_t c, float* x, const float* m, float* s, int32_t n, const Ramp& depth);
  void Shift(int32_t c, const float* x, const float* m, float* s, int32_t n);
  void Convolve(int32_t c, const float* x, const float* m, float* s, int32_t n, double depth);
  void Synchronise(int32_t c, const float* x, const float* m, float* s, int32_t n);
  static void MixChannel(const float* source, float* mix, int32_t count, const Ramp& dryWet);
};
