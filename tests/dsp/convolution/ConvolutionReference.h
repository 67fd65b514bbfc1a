#pragma once
// Independent truth for the convolution tests: direct convolution in double precision. Inputs
// that are mostly zero (spikes and one dense burst) keep the reference cheap for impulses of any
// length while still reaching every partition level from every block phase.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/dsp/DspTestSignals.h"

struct ConvolutionInput {
  std::vector<float> samples;
  std::vector<int32_t> nonzero;  // indices of the samples that are not zero, ascending
};

inline ConvolutionInput DenseInput(int32_t length, unsigned seed) {
  ConvolutionInput input{Noise(length, seed), {}};
  for (int32_t i = 0; i < length; ++i) input.nonzero.push_back(i);
  return input;
}

// A spike at sample 0 (so the output is checked from its first sample), spikes at random
// places and one burst of noise.
inline ConvolutionInput SparseInput(int32_t length, int32_t spikes, int32_t burst, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  std::uniform_int_distribution<int32_t> place(0, length - 1);
  ConvolutionInput input{std::vector<float>(length, 0.0f), {}};
  input.samples[0] = 1.0f;
  for (int32_t i = 0; i < spikes; ++i) input.samples[place(rng)] = value(rng);
  const int32_t start = std::uniform_int_distribution<int32_t>(0, length - burst)(rng);
  for (int32_t i = 0; i < burst; ++i) input.samples[start + i] = value(rng);
  for (int32_t i = 0; i < length; ++i)
    if (input.samples[i] != 0.0f) input.nonzero.push_back(i);
  return input;
}

inline std::vector<double> DirectConvolution(const ConvolutionInput& input,
                                             const std::vector<float>& impulse) {
  const int32_t length = static_cast<int32_t>(input.samples.size());
  const int32_t taps = static_cast<int32_t>(impulse.size());
  std::vector<double> y(length, 0.0);
  for (int32_t j : input.nonzero) {
    const double x = input.samples[j];
    const int32_t end = std::min(length, j + taps);
    for (int32_t t = j; t < end; ++t) y[t] += x * impulse[t - j];
  }
  return y;
}

// RMS of (output - reference) relative to the reference's RMS, in dB.
inline double ResidualDb(const std::vector<float>& output, const std::vector<double>& reference) {
  double error = 0.0;
  double signal = 0.0;
  for (size_t i = 0; i < reference.size(); ++i) {
    const double d = output[i] - reference[i];
    error += d * d;
    signal += reference[i] * reference[i];
  }
  if (error == 0.0) return -400.0;
  return 10.0 * std::log10(error / signal);
}

inline constexpr double kResidualLimitDb = -110.0;
