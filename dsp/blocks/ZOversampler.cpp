#include "dsp/blocks/ZOversampler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dsp/kernels/ZVecKernelTable.h"
#include "platform/ipp/IppVector.h"

namespace {

// Pole-pair Q values of a 20th-order Butterworth low-pass, 1 / (2 cos((2k + 1) pi / 40)),
// highest first.
constexpr double kButterworthQ[kOversamplerSectionCount] = {
    6.3727474216, 2.1418287849, 1.3065629649, 0.9569404277, 0.7698845216,
    0.6575434999, 0.5864138483, 0.5411961001, 0.5142075968, 0.5015460992};

// 20000 Hz at 44100 Hz, scaled with the host rate.
constexpr double kNormalCutoff = 0.45351473922902497;
// The FIR spans about 5.33 ms at the high rate.
constexpr double kFirSeconds = 0.005333333333333333;
constexpr double kFirCutoff = 0.49;
constexpr int32_t kNormalTail = 1024;

// n itself up to 2; otherwise the nearer of the powers of two around it, a tie taking the
// smaller.
int32_t NearestPowerOfTwo(int32_t n) {
  if (n < 3) return n;
  int32_t p = 1;
  while (p < n) p <<= 1;
  return std::abs(p - n) < std::abs(p / 2 - n) ? p : p / 2;
}

}  // namespace

ZOversampler::ZOversampler() { Design(); }

bool ZOversampler::Setup(double sampleRate, int32_t factor, bool highQuality) {
  factor = std::max(factor, 1);
  if (std::fabs(sampleRate - sampleRate_) < 1e-10 && factor == factor_ &&
      highQuality == highQuality_)
    return false;
  sampleRate_ = sampleRate;
  factor_ = factor;
  highQuality_ = highQuality;
  Design();
  return true;
}

void ZOversampler::Design() {
  if (!Oversampling() || !(sampleRate_ > 0.0)) return;
  if (highQuality_)
    DesignHighQuality();
  else
    DesignNormal();
}

int32_t ZOversampler::HighQualityTaps(double rate) noexcept {
  // The design makes every length odd.
  return NearestPowerOfTwo(static_cast<int32_t>(std::lround(rate * kFirSeconds))) | 1;
}

void ZOversampler::DesignHighQuality() {
  const double rate = factor_ * sampleRate_;
  fir_.DesignLowPass(kFirCutoff * sampleRate_, rate, HighQualityTaps(rate), -1.0, true);
  fir_.Prepare();
}

void ZOversampler::DesignNormal() {
  const double rate = factor_ * sampleRate_;
  for (int32_t k = 0; k < kOversamplerSectionCount; ++k)
    sections_[k].Setup(ZFilter::LowPass, 0.0, sampleRate_ * kNormalCutoff, rate,
                       kButterworthQ[k]);
  sectionCount_ = kOversamplerSectionCount;
  sections_[0].allowPairing = true;
  // The fused pairs are made here, so that the first block on the audio thread finds them.
  for (int32_t k = 0; k + 1 < sectionCount_; k += 2)
    sections_[k].CombineWith(sections_[k + 1], nullptr, nullptr);
}

void ZOversampler::ResetChannel(ZOversamplerChannel& channel) const {
  if (!Oversampling()) return;
  if (highQuality_) {
    channel.upFir.Reset();
    channel.downFir.Reset();
    return;
  }
  for (int32_t k = 0; k < kOversamplerSectionCount; ++k) {
    channel.upState[k] = ZFilterState{};
    channel.downState[k] = ZFilterState{};
  }
}

void ZOversampler::Reserve(ZOversamplerChannel& channel, int32_t count) const {
  const int32_t a = count * factor_;
  if (a <= 0) return;
  channel.input.Grow(a);
  channel.output.Grow(a);
  if (!Oversampling() || !highQuality_) return;
  fir_.Reserve(channel.upFir, a);
  fir_.Reserve(channel.downFir, a);
}

int32_t ZOversampler::HighRateDelay() const noexcept {
  if (!Oversampling() || !highQuality_) return 0;
  return HighRateDelayForTaps(fir_.GetLength());
}

int32_t ZOversampler::HighRateDelayForTaps(int32_t taps) noexcept {
  return (taps + ZFFTFilter::FFTSizeForTaps(taps)) & ~1;
}

int32_t ZOversampler::LatencyFor(double sampleRate, int32_t factor, bool highQuality) noexcept {
  if (factor < 2 || !highQuality || !(sampleRate > 0.0)) return 0;
  return HighRateDelayForTaps(HighQualityTaps(factor * sampleRate)) / factor;
}

// At factors that do not divide the high-rate delay (3, 5, 6, 7) the decimation keeps the
// samples delay mod factor places later in each group, so the host-rate delay is a whole
// number of samples that the dry path and the pass-through channels can match.
int32_t ZOversampler::GetLatency() const noexcept { return HighRateDelay() / factor_; }

int32_t ZOversampler::GetTailLength() const noexcept {
  if (!Oversampling()) return 0;
  return highQuality_ ? fir_.GetLength() / factor_ : kNormalTail;
}

void ZOversampler::Upsample(ZOversamplerChannel& channel, const float* input, int32_t count) {
  const int32_t a = count * factor_;
  if (a <= 0) return;
  channel.input.Grow(a);
  channel.output.Grow(a);
  float* up = channel.input.Data();
  ipp::Zero(up, a);
  ipp::Zero(channel.output.Data(), a);
  if (!input) return;
  // The gain makes up for the factor - 1 zeros between the samples.
  const auto gain = static_cast<float>(factor_);
  for (int32_t i = 0; i < count; ++i) up[i * factor_] = input[i] * gain;
  if (!Oversampling()) return;
  if (highQuality_)
    fir_.ProcessChannel(channel.upFir, up, up, a);
  else
    VecProcessFloatAsDouble(sections_, channel.upState, sectionCount_, up, up, a, true);
}

void ZOversampler::PrepareSilentChannel(ZOversamplerChannel& channel, int32_t count) {
  const int32_t a = count * factor_;
  if (a <= 0) return;
  channel.output.Grow(a);
  ipp::Zero(channel.output.Data(), a);
}

void ZOversampler::Downsample(ZOversamplerChannel& channel, float* output, int32_t count,
                              bool accumulate) {
  const int32_t a = count * factor_;
  if (a <= 0) return;
  if (channel.output.Size() < a) channel.output.Grow(a);
  float* down = channel.output.Data();
  if (Oversampling()) {
    if (highQuality_)
      fir_.ProcessChannel(channel.downFir, down, down, a);
    else
      VecProcessFloatAsDouble(sections_, channel.downState, sectionCount_, down, down, a, true);
  }
  const float* kept = down + HighRateDelay() % factor_;
  if (accumulate)
    VecAccumulateStrided(output, kept, count, factor_);
  else
    VecGatherStrided(output, kept, count, factor_);
}
