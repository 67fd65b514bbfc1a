#pragma once
// The cabinet's curves on its logarithmic frequency axis (8192 points, point i at
// 20 * 1000^(i / 8191) Hz): the pseudo-random curves of the resonator and widener blocks, their
// decay weighting, and the small curve tools the impulse build shares with them.
//
// Every curve is deterministic: the same block values always give the same curve, so a stored
// state reproduces the same cabinet. Runs on the impulse build's thread only.

#include <cstdint>
#include <vector>

#include "dsp/blocks/ZSmoothingKernel.h"
#include "dsp/filters/ZFFT.h"

namespace ZCabinetAxis {

inline constexpr int32_t kPoints = 8192;
// ln 1000 / 8191: the distance of two points in ln Hz.
inline constexpr double kLogStep = 0.0008433347917204415;

// The nearest point of a frequency in Hz, 0 .. 8192 (ties to even): P(20 Hz) = 0,
// P(20 kHz) = 8192.
int32_t PointOf(double frequency);
// The frequency of point i in Hz.
double FrequencyOf(int32_t point);

}  // namespace ZCabinetAxis

// The 48-bit linear congruential generator of the blocks: x = (x * 25214903917 + 11) mod 2^48,
// each step yielding r = x >> 16.
class ZCabinetRandom {
 public:
  explicit ZCabinetRandom(uint32_t seed) : x_(seed) {}
  // r * 2^-31 - 1 in [-1, 1); r = 2^32 - 1 gives -1.
  float NextSigned() noexcept;
  // r * 2^-32 in [0, 1); r = 2^32 - 1 gives 0.
  float NextUnsigned() noexcept;

 private:
  uint32_t Step() noexcept;
  uint64_t x_;
};

// Multiplies an 8192-point curve by a gain that is g0 below point a, runs straight from g0 at a
// to g1 at b, and is g1 above b. Nothing when b <= a.
void ZCurveGainRamp(float* curve, int32_t a, float g0, int32_t b, float g1);

// Centred sliding minimum over a window of w values: with a = trunc((w + 1) / 2), y[i] is the
// minimum of x[i + a - w .. i + a - 1] (for w = 128: x[i - 64 .. i + 63]), indices below 0 left
// out and indices past n - 1 reading as endValue.
struct ZRunningMinimum {
  static void Process(int32_t w, const float* x, float* y, int32_t n, float endValue);
};

// The values one block's curve is drawn from (read from the block's parameters).
struct ZCabinetBlockValues {
  int32_t algorithm = 0;  // 0 .. 4 for "A" .. "E"
  double smoothing = 0.0;
  double character = 0.0;
  uint32_t seeds[3] = {0, 0, 0};
  double bassCross = 20.0;  // Hz, resonators only
  double trebleCross = 20.0;
  double bassDecay = 0.0;  // -4 .. 4
  double trebleDecay = 0.0;
  double bassFrequency = 20.0;  // Hz
  double trebleFrequency = 20000.0;
};

// What one block's curve synthesis works in during a build: its smoothing kernel (algorithm A),
// its FFT (algorithm E) and its scratch.
struct ZCabinetBlockRecord {
  static constexpr int32_t kMargin = 512;
  static constexpr int32_t kScratch = ZCabinetAxis::kPoints + 2 * kMargin;

  ZSmoothingKernel kernel{1.0};
  ZFFT fft;
  std::vector<float> scratch;
  std::vector<float> envelope;
  std::vector<float> work;
};

enum class ZCabinetBlockMode { kResonator = 0, kWidener = 1 };

// Writes the block's 8192-point curve, spanning exactly [-1, 1] (or all 0 when flat).
void ZCabinetGenerateBlockCurve(const ZCabinetBlockValues& values, ZCabinetBlockMode mode,
                                ZCabinetBlockRecord& record, float* curve);
// destination = source times the block's decay curve (rising below the bass frequency, falling
// above the treble frequency); source and destination may be the same.
void ZCabinetApplyDecay(const ZCabinetBlockValues& values, const float* source,
                        float* destination);
