#pragma once
// The numbers every crossover design derives from its settings alike: sizes of FFT frames and
// kernels, the position of a band limit on its range, and a position read as a level.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/filters/ZFFTFilterBank.h"

namespace detail {

// n itself up to 2; above, the nearer of the powers of two around it (a tie takes the smaller).
inline int32_t CrossoverNearestPowerOfTwo(double n) {
  if (n <= 2.0) return static_cast<int32_t>(n);
  int64_t t = 1;
  while (static_cast<double>(t) < n) t <<= 1;
  const double above = std::fabs(static_cast<double>(t) - n);
  const double below = std::fabs(static_cast<double>(t) / 2.0 - n);
  return static_cast<int32_t>(above < below ? t : t / 2);
}

// A band limit held as log10 of Hz, as a position: 0 at 20 Hz, 1 at 20 kHz.
inline double CrossoverPosition(double logFrequency) {
  return logFrequency / 3.0 - 0.4336766652213271;
}

// 20 log10(u^2), never below -80 dB (the floor is the single-precision 0.0001).
inline double CrossoverLevelDecibels(double u) {
  return 8.685889638065037 * std::log(std::max(u * u, static_cast<double>(0.0001f)));
}

// The slope of the level splits: 10 v^3 + 0.1 for a setting v in 0..1.
inline double CrossoverLevelSlope(double v) { return 10.0 * v * v * v + 0.1; }

// The spectral frame: 512 to 8192 samples at 48 kHz by the resolution setting r in 0..1.
inline int32_t CrossoverSpectralFrameSize(double sampleRate, double r) {
  return std::max(
      CrossoverNearestPowerOfTwo(std::rint(
          sampleRate / 48000.0 * std::ldexp(1.0, static_cast<int>(std::rint(4.0 * r)) + 9))),
      2);
}

// The windowed-sinc kernel: 2048 samples at 44.1 and 48 kHz.
inline int32_t CrossoverSincLength(double sampleRate) {
  return CrossoverNearestPowerOfTwo(std::rint(sampleRate * 2048.0 / 48000.0));
}

// The kernel of a linear-phase copy of an analog split of slope index a (2 to 7).
inline int32_t CrossoverAnalogKernelLength(int32_t slope, double sampleRate) {
  return CrossoverNearestPowerOfTwo(
      std::rint((std::max(slope, 4) * 2048.0 - 6144.0) * sampleRate / 48000.0));
}

// The designs that lag: a linear-phase copy of an analog split, the sinc bank, a spectral frame.
enum class CrossoverLag { kNone, kAnalogCopy, kSinc, kSpectral };

// Which lag a design has: a spectral one its frame's, an analog split steeper than its first two
// slopes its linear-phase copy's, a linear-phase or hybrid split the sinc bank's.
inline CrossoverLag CrossoverLagOf(bool spectral, bool analog, int32_t slope, bool sinc) {
  if (spectral) return CrossoverLag::kSpectral;
  if (analog) return slope > 1 ? CrossoverLag::kAnalogCopy : CrossoverLag::kNone;
  return sinc ? CrossoverLag::kSinc : CrossoverLag::kNone;
}

// The lag of a design at this rate, for the analog copy's slope index and the spectral frame's
// resolution setting.
inline int32_t CrossoverLatency(CrossoverLag lag, double sampleRate, int32_t slope,
                                double resolution) {
  switch (lag) {
    case CrossoverLag::kAnalogCopy:
      return ZFFTFilterBank::LatencyForTaps(CrossoverAnalogKernelLength(slope, sampleRate));
    case CrossoverLag::kSinc:
      return ZFFTFilterBank::LatencyForTaps(CrossoverSincLength(sampleRate));
    case CrossoverLag::kSpectral:
      return CrossoverSpectralFrameSize(sampleRate, resolution);
    case CrossoverLag::kNone:
      break;
  }
  return 0;
}

// The longest lag a frequency or spectral design can reach at this rate: the bank of the
// steepest analog copy (slope index steepest), the sinc bank or the finest spectral frame. The
// level and stereo designs have none.
inline int32_t CrossoverLatencyCeiling(double sampleRate, int32_t steepest) {
  return std::max({CrossoverLatency(CrossoverLag::kAnalogCopy, sampleRate, steepest, 0.0),
                   CrossoverLatency(CrossoverLag::kSinc, sampleRate, 0, 0.0),
                   CrossoverLatency(CrossoverLag::kSpectral, sampleRate, 0, 1.0)});
}

}  // namespace detail
