#include "dsp/blocks/ZPitchEstimator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "core/ZAudioThreadScope.h"
#include "dsp/filters/ZFFT.h"
#include "dsp/filters/ZFrame.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "platform/ipp/IppVector.h"

namespace {

// Rounds to nearest, ties to even, saturating; NaN gives 0.
int32_t RoundToInt32(double x) {
  if (!(x == x)) return 0;
  const double r = std::nearbyint(std::clamp(x, -2147483648.0, 2147483647.0));
  return static_cast<int32_t>(r);
}

// Index of the largest of v[lo .. hi), lo - 1 for an empty range.
int32_t ArgMax(const float* v, int32_t lo, int32_t hi) {
  if (hi <= lo) return lo - 1;
  int32_t index = 0;
  ipp::Max(v + lo, hi - lo, &index);
  return lo + index;
}

// work[k] *= m[h k] + m[h k + 1] + ... + m[h k + h - 1], summed in that order, for first <= k <
// end; sums holds end - first elements.
void WeighByHarmonics(float* work, const float* m, int32_t h, int32_t first, int32_t end,
                      float* sums) {
  const int32_t n = end - first;
  if (n <= 0) return;
  const float* from = m + static_cast<ptrdiff_t>(h) * first;
  VecGatherStrided(sums, from, n, h);
  for (int32_t j = 1; j < h; ++j) VecAccumulateStrided(sums, from + j, n, h);
  ipp::Mul(sums, work + first, n);
}

}  // namespace

void ZPitchEstimator::Setup(double overlap, double sampleRate, int32_t fftSize) {
  ZFFT::CheckSize(fftSize);
  overlap_ = overlap;
  sampleRate_ = sampleRate;
  fftSize_ = fftSize;
  overlapSamples_ = ZFrameKeep(fftSize, overlap);
  const double n = fftSize;
  overlapFraction_ = fftSize > 0 ? overlapSamples_ / n : 0.0;
  hopFraction_ = 1.0 - overlap;
  phaseAdvance_ = fftSize > 0 ? 2.0 * std::numbers::pi * Hop() / n : 0.0;
  binWidth_ = fftSize > 0 ? sampleRate / n : 0.0;
  binsPerHertz_ = sampleRate > 0.0 ? n / sampleRate : 0.0;

  const int32_t bins = Bins();
  for (auto* a : {&magnitudes_, &work_}) {
    a->Resize(bins);
    ipp::Zero(a->Data(), bins);
  }
  binFrequency_.Resize(bins);
  ipp::Zero(binFrequency_.Data(), bins);
  phases_.Reset(bins);
  harmonics_.Resize(bins + 1);
  harmonicSums_.Resize(bins / 2 + 1);
  periodScratch_.Grow(2 * fftSize);

  refinedFirst_ = 0;
  refinedEnd_ = 0;
  largestMagnitude_ = 0.0f;
  rescaled_ = false;
  lastPeakBin_ = -1;
  committedBin_ = -1;
  pitch_ = -1.0;
  lastCandidate_ = 0.0;
  stabilizationCounter_ = 0;
  UpdateStabilization();
  UpdateSmoothing();
  UpdateFrequencyRange();
}

void ZPitchEstimator::UpdateStabilization() {
  if (sampleRate_ < 1.0 || fftSize_ == 0) return;
  stabilizationFrames_ = RoundToInt32(stabilizationTime_ * sampleRate_ / Hop());
}

void ZPitchEstimator::UpdateSmoothing() {
  if (sampleRate_ < 1.0) return;
  if (smoothingSpeed_ + 1e-10 >= 1.0) {
    smoothingOn_ = false;
    return;
  }
  const double s2 = smoothingSpeed_ * smoothingSpeed_;
  smoothingStep_ = Hop() * (s2 * s2 * 20.0 + 0.01) / sampleRate_;
  if (stabilizationFrames_ > 0) smoothingStep_ *= stabilizationFrames_;
  smoothingOn_ = true;
}

void ZPitchEstimator::UpdateFrequencyRange() {
  if (sampleRate_ < 1.0) return;
  const int32_t last = Bins() - 1;
  const double n = fftSize_;
  const int32_t lowest =
      RoundToInt32(std::floor(std::clamp(minFrequency_ * n / sampleRate_, -1.0, n)));
  minBin_ = std::min(last, lowest);
  if (minBin_ < 1) minBin_ = 0;
  const int32_t highest =
      RoundToInt32(std::ceil(std::clamp(n * maxFrequency_ / sampleRate_, -1.0, n)));
  maxBin_ = std::max(minBin_, std::min(last, highest));
}

void ZPitchEstimator::AnalyseFrame(const float* spectrum, int32_t firstBin, int32_t endBin) {
  const int32_t bins = Bins();
  float* magnitudes = magnitudes_.Data();
  const int32_t first = std::max(firstBin, 0);
  const int32_t end = std::min(endBin, bins);

  // A bin analysed last frame and not now keeps last frame's frequency; the analysed bins'
  // frequencies and phases are worked out when read, since a frame reads only a few of them.
  double* frequency = binFrequency_.Data();
  for (int32_t k = refinedFirst_; k < std::min(refinedEnd_, first); ++k)
    frequency[k] = RefinedFrequency(k);
  for (int32_t k = std::max({refinedFirst_, first, end}); k < refinedEnd_; ++k)
    frequency[k] = RefinedFrequency(k);
  if (first < end) phases_.Record(spectrum, first, end);
  refinedFirst_ = first;
  refinedEnd_ = std::max(first, end);

  ipp::Magnitude(spectrum, magnitudes, bins);
  largestMagnitude_ = bins > 0 ? ipp::Max(magnitudes, bins) : 0.0f;
  rescaled_ = productPasses_ >= 1;
  if (!rescaled_) return;
  float* work = work_.Data();
  int32_t length = bins;
  for (int32_t pass = 1; pass <= productPasses_ && length > 0; ++pass) {
    length = bins >> std::min(pass, 31);
    for (int32_t k = 0; k < length; ++k)
      work[k] = (magnitudes[2 * k] + magnitudes[2 * k + 1]) * magnitudes[k];
    const float peak = length > 0 ? ipp::Max(work, length) : 0.0f;
    const float norm = largestMagnitude_ / std::max(peak, 1e-10f);
    for (int32_t k = 0; k < length; ++k) magnitudes[k] = work[k] * norm;
  }
  ipp::Zero(magnitudes + length, bins - length);
}

float ZPitchEstimator::LargestMagnitude() const {
  // The harmonic product rescales the magnitudes after the frame's largest was taken.
  return rescaled_ ? ipp::Max(magnitudes_.Data(), Bins()) : largestMagnitude_;
}

double ZPitchEstimator::GetBinFrequency(int32_t k) const noexcept {
  return k >= refinedFirst_ && k < refinedEnd_ ? RefinedFrequency(k) : binFrequency_[k];
}

const double* ZPitchEstimator::GetBinFrequencies() noexcept {
  double* frequency = binFrequency_.Data();
  phases_.TakeRange(refinedFirst_, refinedEnd_);
  for (int32_t k = refinedFirst_; k < refinedEnd_; ++k) frequency[k] = RefinedFrequency(k);
  refinedEnd_ = refinedFirst_;
  return frequency;
}

// The phase vocoder's frequency of bin k from its phase advance between the last two frames.
double ZPitchEstimator::RefinedFrequency(int32_t k) const noexcept {
  const ZBinPhaseHistory::Phases phases = phases_.Get(k);
  double d = phases.latest - (phases.before + k * phaseAdvance_);
  // Back into -pi .. pi by whole turns. Truncation through an integer where that is exact
  // needs no library call; beyond 2^52 (and for NaN) x is its own truncation.
  const auto whole = [](double x) {
    return std::fabs(x) < 0x1p52 ? static_cast<double>(static_cast<int64_t>(x)) : x;
  };
  const double turns = whole((whole(std::fabs(d) / std::numbers::pi) + 1.0) / 2.0);
  d += d <= 0.0 ? 2.0 * std::numbers::pi * turns : -2.0 * std::numbers::pi * turns;
  return binWidth_ * (k + d / phaseAdvance_);
}

void ZPitchEstimator::EstimatePitch() {
  const int32_t bins = Bins();
  if (levelThreshold_ > 1e-20 && largestMagnitude_ < bins * levelThreshold_) return;

  int32_t c;
  if (mode_ == kModePeak && tracking_) {
    c = TrackPeak(minBin_, maxBin_);
  } else if (mode_ == kModePeak || mode_ == kModeHarmonicProduct) {
    c = FindFundamentalBin();
  } else if (mode_ == kModeStrongestBin) {
    c = ArgMax(magnitudes_.Data(), minBin_, maxBin_);
  } else {
    return;
  }
  if (c < 1 || c >= bins) return;

  const double f = GetBinFrequency(c);
  if (f < minFrequency_ || f > maxFrequency_) return;
  if (stabilizationFrames_ <= 0) {
    CommitEstimate(c);
    return;
  }
  if (f < 0.8 * lastCandidate_ || f > 1.25 * lastCandidate_) {
    lastCandidate_ = f;
    stabilizationCounter_ = stabilizationFrames_;
    return;
  }
  if (stabilizationCounter_-- > 1) {
    lastCandidate_ = f;
    return;
  }
  CommitEstimate(c);
  lastCandidate_ = f;
  stabilizationCounter_ = stabilizationFrames_;
}

int32_t ZPitchEstimator::Climb(int32_t i, int32_t lo, int32_t hi) const noexcept {
  const float* m = magnitudes_.Data();
  while (lo < i && i < hi) {
    if (m[i - 1] >= m[i + 1]) {
      if (m[i] >= m[i - 1]) break;
      --i;
    } else {
      if (m[i] >= m[i + 1]) break;
      ++i;
    }
  }
  return std::min(std::max(i, lo), hi);
}

int32_t ZPitchEstimator::TrackPeak(int32_t lo, int32_t hi) {
  const int32_t bins = Bins();
  hi = std::min(hi, bins - 1);
  int32_t i = Climb(lastPeakBin_, lo, hi);
  const float* m = magnitudes_.Data();
  // A peak at or above 500 Hz with a much stronger octave is taken for a sub-harmonic.
  if (i >= 0 && i < bins / 2 && GetBinFrequency(i) >= 500.0 && m[i] < 0.0316f * m[2 * i])
    i = Climb(2 * i, lo, hi);
  lastPeakBin_ = i;
  return i;
}

int32_t ZPitchEstimator::FindFundamentalBin() {
  const int32_t bins = Bins();
  const float* m = magnitudes_.Data();
  float* work = work_.Data();
  if (fftSize_ < 2 || LargestMagnitude() < 1.0f) return -1;
  // The search and the sub-multiples it tries all lie below maxBin_: the bins from there on
  // are never read.
  const int32_t end = maxBin_;
  const int32_t u = ArgMax(m, minBin_, maxBin_);
  // The search reads the magnitudes themselves, or, where it weighs them, a copy of the bins it
  // reads.
  const float* weights = m;
  int32_t start = minBin_;
  int32_t searchEnd = end;
  // Energy below the peak: look for the lowest bin whose harmonics carry it.
  if (u > minBin_ && u - 1 > minBin_ &&
      ipp::Max(m + minBin_, u - 1 - minBin_) >= 0.01f * m[u]) {
    // The bins below a hundredth of the peak drop out; the lowest bin that stays is the start.
    const float floor = 0.01f * m[u];
    start = minBin_;
    while (start < u && m[start] < floor) ++start;
    // The bins whose third harmonics lie below bins - 3 (their second harmonics then lie below
    // bins - 2) stay; the rest drop out.
    const int32_t third = std::min(end, bins >= 4 ? (bins - 4) / 3 + 1 : 0);
    const int32_t k = std::max(start, third);
    searchEnd = std::min(k + 1, end);
    // The search and its sub-multiples read below its end or below the peak.
    ipp::Copy(m, work, std::max(u, searchEnd));
    for (int32_t j = minBin_; j < u; ++j) work[j] = work[j] < floor ? 0.0f : work[j];
    WeighByHarmonics(work, m, 2, start, k, harmonicSums_.Data());
    WeighByHarmonics(work, m, 3, start, k, harmonicSums_.Data());
    // The bins from k on would all be zero: the search reads the first, which stands for the
    // rest, and the sub-multiples it tries lie below it.
    if (k < end) work[k] = 0.0f;
    weights = work;
  }

  const int32_t e = ArgMax(weights, start, searchEnd);
  int32_t result = e;
  if (e <= minBin_) {
    result = -1;
  } else if (e >= 4) {
    // A sub-multiple with a tenth of the peak's weight is the fundamental; a later divisor
    // overrides an earlier one.
    const float weight = 0.1f * weights[e];
    for (int32_t divisor = 2; divisor <= 4 && e >= 2 * divisor; ++divisor) {
      const int32_t q = e / divisor;
      for (int32_t candidate : {q, q + 1, q - 1}) {
        if (weights[candidate] >= weight) {
          result = candidate;
          break;
        }
      }
    }
  }
  lastPeakBin_ = result;
  return result;
}

void ZPitchEstimator::CommitEstimate(int32_t c) {
  const int32_t bins = Bins();
  const float* m = magnitudes_.Data();
  double f = GetBinFrequency(c);
  if (f >= 1.0 && harmonicCount_ > 0) {
    double* found = harmonics_.Data();
    int32_t count = 0;
    found[count++] = f;
    for (int64_t h = 2; h <= int64_t{harmonicCount_} + 1 && h * c < bins - 4; ++h) {
      const auto b = static_cast<int32_t>(h * c);
      if (m[b] < 0.1f * m[c]) continue;
      const double g = GetBinFrequency(b) / static_cast<double>(h);
      if (std::fabs(g / f - 1.0) < 0.1) found[count++] = g;
    }
    if (count > 2) {
      std::nth_element(found, found + count / 2, found + count);
      f = found[count / 2];
    }
  }
  committedBin_ = c;
  if (smoothingOn_ && pitch_ >= 1.0) {
    if (f >= 1.0) {
      const double last = std::log10(pitch_);
      pitch_ =
          std::pow(10.0, std::clamp(std::log10(f), last - smoothingStep_, last + smoothingStep_));
    }
  } else {
    pitch_ = f;
  }
}

int32_t ZPitchEstimator::FindPeriod(int32_t count, const float* samples, int32_t* periodsOut,
                                    ZFFT& fft) {
  int32_t lag = -1;
  int32_t n = 2;
  while (n < 2 * count) n <<= 1;
  // Planning and growing allocate, and planning may wait for another thread's: inside an audio
  // block a count the transform was not sized for finds no period until the owner sizes it.
  const bool inBlock = ZAudioThreadScope::Active();
  const bool ready = fft.GetSize() == n && periodScratch_.Capacity() >= n;
  if (count > 0 && (ready || !inBlock)) {
    periodScratch_.Grow(n);
    float* r = periodScratch_.Data();
    ipp::Copy(samples, r, count);
    ipp::Zero(r + count, n - count);
    fft.SetSize(n);
    fft.Forward(r);
    // Power spectrum: the autocorrelation's transform.
    r[0] *= r[0];
    r[1] *= r[1];
    for (int32_t k = 2; k < n; k += 2) {
      r[k] = r[k] * r[k] + r[k + 1] * r[k + 1];
      r[k + 1] = 0.0f;
    }
    fft.Inverse(r);
    const float scale = fft.GetScale();
    if (std::fabs(scale - 1.0f) >= 1e-10f) ipp::MulC(scale, r, n);

    if (r[0] > 1e-5f) {
      int32_t v = 1;
      while (v < count && !(r[v] < 0.0f)) ++v;
      while (v < count && !(r[v] > 0.0f)) ++v;
      const int32_t w = std::max(v, 3);
      if (w < count) {
        int32_t low = 0, high = 0;
        float lowest = r[w], highest = r[w];
        for (int32_t i = w; i < count; ++i) {
          if (r[i] < lowest) lowest = r[i], low = i - w;
          if (r[i] > highest) highest = r[i], high = i - w;
        }
        lag = w + (std::fabs(lowest) >= std::fabs(highest) ? low : high);
      } else {
        lag = w - 1;
      }
    }
  }
  if (periodsOut) *periodsOut = lag > 0 ? count / lag : -1;
  return lag;
}
