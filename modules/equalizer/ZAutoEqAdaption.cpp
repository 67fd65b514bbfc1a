#include "modules/equalizer/ZAutoEqAdaption.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "dsp/ZGraphFrequencyRange.h"
#include "dsp/filters/ZFilter.h"

namespace {

struct AdaptionTypeLimits {
  bool hasGain;
  double largestQ;
};

// Per ZFilter type 0..9: whether the shape has a gain and the Q its candidates stop at.
constexpr AdaptionTypeLimits kAdaptionTypes[] = {
    {true, 10.0}, {true, 10.0}, {true, 1.2},  {true, 1.2},  {false, 1.2},
    {false, 1.2}, {false, 0.0}, {false, 0.0}, {false, 2.5}, {false, 2.5},
};
constexpr int32_t kAdaptionTypeCount = 10;
constexpr double kOnePoleQ = 0.7071067811865476;
constexpr double kPointsPerDecade = 1024.0 / 3.0;
// kPointsPerDecade · log10 of the design frequency.
constexpr double kDesignPoint = 956.0849051866389;
constexpr double kDesignGain = -24.0;
// The refinement: at most this many passes, over the candidates within this factor of the Q;
// it stops once a pass moves the gain by less than kSettledGain dB and keeps Q and frequency.
constexpr int32_t kRefinePasses = 4;
constexpr double kRefineQSpan = 2.0;
constexpr double kSettledGain = 0.005;
// dB = kDecibelsPerNeper · ln|H|.
constexpr double kDecibelsPerNeper = 8.685889638065037;

std::complex<double> AdaptionDivide(std::complex<double> a, std::complex<double> b) {
  if (b.real() == 0.0 && b.imag() == 0.0)
    throw ZException(ZString(), ZString("Complex division by zero."), 25);
  return a / b;
}

// Single-precision products summed in double.
double AdaptionDot(const float* a, const float* b, int32_t n) noexcept {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    s0 += static_cast<double>(a[i] * b[i]);
    s1 += static_cast<double>(a[i + 1] * b[i + 1]);
    s2 += static_cast<double>(a[i + 2] * b[i + 2]);
    s3 += static_cast<double>(a[i + 3] * b[i + 3]);
  }
  for (; i < n; ++i) s0 += static_cast<double>(a[i] * b[i]);
  return (s0 + s1) + (s2 + s3);
}

double AdaptionSum(const float* a, int32_t n) noexcept {
  double s = 0.0;
  for (int32_t i = 0; i < n; ++i) s += a[i];
  return s;
}

// Σ curve·n for the response moved by s points, its ends held (see FitBySpectrum).
double ShiftedProduct(const float* curve, const float* response, int32_t s) noexcept {
  constexpr int32_t n = ZAutoEqAdaption::kPoints;
  if (s >= 0) {
    return static_cast<double>(response[0]) * AdaptionSum(curve, s) +
           AdaptionDot(curve + s, response, n - s);
  }
  return AdaptionDot(curve, response - s, n + s) +
         static_cast<double>(response[n - 1]) * AdaptionSum(curve + n + s, -s);
}

double ShiftedEnergy(const float* response, int32_t s) noexcept {
  constexpr int32_t n = ZAutoEqAdaption::kPoints;
  const double first = response[0];
  const double last = response[n - 1];
  if (s >= 0) return first * first * s + AdaptionDot(response, response, n - s);
  return AdaptionDot(response - s, response - s, n + s) + last * last * -s;
}

double LimitedFactor(double rn, double nn, double low, double high) noexcept {
  double factor = rn / nn;
  if (!(factor <= high)) factor = high;
  if (!(factor >= low)) factor = low;
  return factor;
}

// The scan over the shifts s = maxShift, maxShift - step, ... down to -511 (t = -s rising):
// RN at each shift from rnAt(t), NN followed incrementally (one held end value leaves, one
// shape value enters), the factor limited to low .. high. The first strictly smallest error
// wins; its position is 512 + s.
template <class ProductAt>
double ScanShifts(const float* r, double rr, int32_t maxShift, int32_t step, double low,
                  double high, ProductAt&& rnAt, int32_t& position, double& factor) {
  constexpr int32_t n = ZAutoEqAdaption::kPoints;
  double best = ZAutoEqAdaption::kNoError;
  factor = 0.0;
  int32_t t = -maxShift;
  position = 512 - t;
  double nn = ShiftedEnergy(r, -t);
  while (t < 513 - step) {
    const double rn = rnAt(t);
    const double f = LimitedFactor(rn, nn, low, high);
    const double error = rr + f * (f * nn - 2.0 * rn);
    if (error < best) {
      best = error;
      factor = f;
      position = 512 - t;
    }
    for (int32_t k = 0; k < step; ++k, ++t) {
      const double leaving = t < 0 ? r[0] : r[t];
      const double entering = t < 0 ? r[n + t] : r[n - 1];
      nn += entering * entering - leaving * leaving;
    }
  }
  return best;
}

}  // namespace

ZAutoEqAdaption::ZAutoEqAdaption() = default;
ZAutoEqAdaption::~ZAutoEqAdaption() = default;

float ZAutoEqAdaption::GridFrequency(int32_t i) noexcept {
  static const std::array<float, kPoints> grid = [] {
    std::array<float, kPoints> g{};
    const double lo = ZGraphFrequencyRange::kLowest;
    const double step = (ZGraphFrequencyRange::kHighest - lo) / (kPoints - 1);
    for (int32_t k = 0; k < kPoints; ++k)
      g[static_cast<size_t>(k)] = static_cast<float>(std::pow(10.0, lo + k * step));
    return g;
  }();
  return grid[static_cast<size_t>(std::clamp(i, 0, kPoints - 1))];
}

double ZAutoEqAdaption::Magnitude(const ZFilter& f, int32_t i) const {
  const auto& z = points_[static_cast<size_t>(i)];
  const std::complex<double> num = f.b0 + f.b1 * z[0] + f.b2 * z[1];
  const std::complex<double> den = 1.0 - f.fb1 * z[0] - f.fb2 * z[1];
  return std::abs(AdaptionDivide(num, den));
}

void ZAutoEqAdaption::PrepareCandidates(double sampleRate) {
  if (!candidates_.empty() && std::fabs(sampleRate - sampleRate_) < 1e-10) return;
  // One set only: a set for another rate is gone before the new one is built.
  candidates_.clear();
  points_.resize(kPoints);
  for (int32_t i = 0; i < kPoints; ++i) {
    const double w = 2.0 * M_PI * GridFrequency(i) / sampleRate;
    points_[static_cast<size_t>(i)] = {
        AdaptionDivide(1.0, {std::cos(w), std::sin(w)}),
        AdaptionDivide(1.0, {std::cos(2.0 * w), std::sin(2.0 * w)})};
  }
  fft_.SetSize(kFFTSize);
  sampleRate_ = sampleRate;
  AddCandidateSet(sampleRate);
}

void ZAutoEqAdaption::AddCandidate(int32_t type, double q, double sampleRate) {
  auto candidate = std::make_unique<ZAdaptionCandidate>();
  BuildCandidate(*candidate, type, q, sampleRate);
  candidates_.push_back(std::move(candidate));
}

void ZAutoEqAdaption::AddCandidateSet(double sampleRate) {
  for (int32_t type = 0; type < kAdaptionTypeCount; ++type) {
    if (type == ZFilter::OnePoleLowPass || type == ZFilter::OnePoleHighPass) {
      AddCandidate(type, kOnePoleQ, sampleRate);
      continue;
    }
    AddCandidateRange(type, kAdaptionTypes[type].largestQ, sampleRate);
  }
}

void ZAutoEqAdaption::AddCandidateRange(int32_t type, double largestQ, double sampleRate) {
  double q = 0.1;
  do {
    AddCandidate(type, q, sampleRate);
    q *= 1.1;
  } while (q < largestQ);
}

bool ZAutoEqAdaption::TypeHasGain(int32_t type) const {
  return type >= 0 && type < kAdaptionTypeCount && kAdaptionTypes[type].hasGain;
}

void ZAutoEqAdaption::BandMagnitudes(int32_t type, double gain, double frequency,
                                     double sampleRate, double q, double* magnitudes) const {
  ZFilter filter;
  filter.Setup(type, gain, frequency, sampleRate, q);
  for (int32_t i = 0; i < kPoints; ++i) magnitudes[i] = Magnitude(filter, i);
}

void ZAutoEqAdaption::BuildCandidate(ZAdaptionCandidate& candidate, int32_t type, double q,
                                     double sampleRate, double designGain) {
  candidate.type = type;
  candidate.q = q;
  candidate.hasGain = TypeHasGain(type);
  std::array<double, kPoints> magnitudes;
  BandMagnitudes(type, designGain, kDesignFrequency, sampleRate, q, magnitudes.data());
  for (int32_t i = 0; i < kPoints; ++i) {
    const float h = std::max(static_cast<float>(magnitudes[static_cast<size_t>(i)]), 1e-15f);
    candidate.response[static_cast<size_t>(i)] = std::log(h) * 8.68588924407959f;
  }
  // The shape as every shift sees it: 512 places in, its end values held out to both ends.
  for (int32_t k = 0; k < kFFTSize; ++k)
    candidate.spectrum[static_cast<size_t>(k)] =
        candidate.response[static_cast<size_t>(std::clamp(k - 512, 0, kPoints - 1))];
  fft_.Forward(candidate.spectrum.data());
  candidate.maxShift = 512;
  if (sampleRate < 50000.0) {
    const double shift = std::log10(q * 8000.0 + 200.0) * kPointsPerDecade - kDesignPoint;
    candidate.maxShift = std::clamp(static_cast<int32_t>(shift), 0, 512);
  }
}

double ZAutoEqAdaption::FitBySpectrum(const ZAdaptionCandidate& candidate, const float* curve,
                                      const float* curveSpectrum, double low, double high,
                                      int32_t& position, double& factor) {
  work_.resize(kFFTSize);
  float* w = work_.data();
  const float* c = candidate.spectrum.data();
  w[0] = curveSpectrum[0] * c[0];
  w[1] = curveSpectrum[1] * c[1];
  // Times the conjugate: the circular correlation r[m] = sum of buffer[i] * held[i - m]. The
  // curve sits 512 places into its buffer and so does the held shape, so r[s] is RN of the
  // shape moved by s, ends held, for every shift the scan tries, without wrapping.
  for (int32_t k = 2; k < kFFTSize; k += 2) {
    const std::complex<float> p = std::complex<float>(curveSpectrum[k], curveSpectrum[k + 1]) *
                                  std::conj(std::complex<float>(c[k], c[k + 1]));
    w[k] = p.real();
    w[k + 1] = p.imag();
  }
  fft_.Inverse(w);
  const float scale = fft_.GetScale();
  if (std::fabs(scale - 1.0f) >= 1e-10f) {
    for (int32_t k = 0; k < kFFTSize; ++k) w[k] *= scale;
  }
  const float* r = candidate.response.data();
  const double rr = AdaptionDot(curve, curve, kPoints);
  const auto fromSpectrum = [w](int32_t t) {
    return static_cast<double>(w[-t & (kFFTSize - 1)]);
  };
  if (ScanShifts(r, rr, candidate.maxShift, 1, low, high, fromSpectrum, position, factor) ==
      kNoError) {
    return kNoError;
  }
  // The error and factor at the chosen shift exactly, as the scan computes them.
  const int32_t s = position - 512;
  const double nn = ShiftedEnergy(r, s);
  const double rn = ShiftedProduct(curve, r, s);
  factor = LimitedFactor(rn, nn, low, high);
  return rr + factor * (factor * nn - 2.0 * rn);
}

double ZAutoEqAdaption::FitByScan(const ZAdaptionCandidate& candidate, const float* curve,
                                  double low, double high, int32_t& position, double& factor,
                                  int32_t step) const {
  const float* r = candidate.response.data();
  const auto direct = [curve, r](int32_t t) { return ShiftedProduct(curve, r, -t); };
  return ScanShifts(r, AdaptionDot(curve, curve, kPoints), candidate.maxShift,
                    std::max(step, 1), low, high, direct, position, factor);
}

void ZAutoEqAdaption::Adapt(float* curve, double sampleRate, std::vector<ZAdaptionBand>& bands,
                            int32_t count, bool allowAllTypes, int32_t algorithm, double maxQ) {
  PrepareCandidates(sampleRate);
  if (count < 1) return;
  const double qLimit = std::max(maxQ, 0.1) + 1e-10;
  std::vector<float> curveSpectrum;
  for (int32_t k = 0;; ++k) {
    if (algorithm == kAlgorithmOptimized) {
      curveSpectrum.assign(kFFTSize, 0.0f);
      std::copy(curve, curve + kPoints, curveSpectrum.begin() + 512);
      fft_.Forward(curveSpectrum.data());
    }
    double bestError = kNoError;
    const ZAdaptionCandidate* best = nullptr;
    int32_t bestPosition = 0;
    double bestFactor = 0.0;
    for (const auto& candidate : candidates_) {
      if (candidate->q > qLimit || (!allowAllTypes && !candidate->hasGain)) continue;
      const double low = candidate->hasGain ? -1.0 : 1.0;
      int32_t position = 0;
      double factor = 0.0;
      const double error =
          algorithm == kAlgorithmOptimized
              ? FitBySpectrum(*candidate, curve, curveSpectrum.data(), low, 1.0, position, factor)
              : FitByScan(*candidate, curve, low, 1.0, position, factor, 1);
      if (error < bestError) {
        bestError = error;
        best = candidate.get();
        bestPosition = position;
        bestFactor = factor;
      }
    }
    if (best == nullptr) {
      throw ZException(ZString(), ZString("Invalid source data. Please perform analysis."), 0);
    }
    bestPosition = std::clamp(bestPosition, 0, kPoints - 1);
    ZAdaptionBand band{GridFrequency(bestPosition), best->hasGain ? kDesignGain * bestFactor : 0.0,
                       best->q, best->type};
    if (best->hasGain)
      RefineBand(curve, curveSpectrum.data(), sampleRate, algorithm, qLimit, band);
    bands.push_back(band);
    if (k == count - 1) return;
    std::array<double, kPoints> magnitudes;
    BandMagnitudes(band.type, band.gain, band.frequency, sampleRate, band.q, magnitudes.data());
    for (int32_t i = 0; i < kPoints; ++i) {
      curve[i] += static_cast<float>(
          -kDecibelsPerNeper * std::log(std::max(magnitudes[static_cast<size_t>(i)], 1e-10)));
    }
  }
}

double ZAutoEqAdaption::BandError(const float* curve, const ZAdaptionBand& band,
                                  double sampleRate) const {
  std::array<double, kPoints> magnitudes;
  BandMagnitudes(band.type, band.gain, band.frequency, sampleRate, band.q, magnitudes.data());
  double error = 0.0;
  for (int32_t i = 0; i < kPoints; ++i) {
    const double magnitude = std::max(magnitudes[static_cast<size_t>(i)], 1e-10);
    const double rest = curve[i] - kDecibelsPerNeper * std::log(magnitude);
    error += rest * rest;
  }
  return error;
}

void ZAutoEqAdaption::RefineBand(const float* curve, const float* curveSpectrum,
                                 double sampleRate, int32_t algorithm, double qLimit,
                                 ZAdaptionBand& band) {
  if (!trial_) trial_ = std::make_unique<ZAdaptionCandidate>();
  ZAdaptionCandidate& trial = *trial_;
  double bandError = BandError(curve, band, sampleRate);
  for (int32_t pass = 0; pass < kRefinePasses && std::fabs(band.gain) >= 0.01; ++pass) {
    // Shapes designed at the band's gain keep its sign; the factor stays within the first
    // stage's +-24 dB.
    const double high = std::fabs(kDesignGain / band.gain);
    double searchError = kNoError;
    ZAdaptionBand found = band;
    for (const auto& candidate : candidates_) {
      if (candidate->type != band.type || candidate->q > qLimit ||
          candidate->q * kRefineQSpan < band.q || candidate->q > band.q * kRefineQSpan)
        continue;
      BuildCandidate(trial, band.type, candidate->q, sampleRate, band.gain);
      int32_t position = 0;
      double factor = 0.0;
      const double error =
          algorithm == kAlgorithmOptimized
              ? FitBySpectrum(trial, curve, curveSpectrum, 0.0, high, position, factor)
              : FitByScan(trial, curve, 0.0, high, position, factor, 1);
      if (error < searchError) {
        searchError = error;
        found = {GridFrequency(std::clamp(position, 0, kPoints - 1)), band.gain * factor,
                 candidate->q, band.type};
      }
    }
    const double error = BandError(curve, found, sampleRate);
    if (!(error < bandError)) return;
    const bool settled = std::fabs(found.gain - band.gain) < kSettledGain && found.q == band.q &&
                         found.frequency == band.frequency;
    band = found;
    bandError = error;
    if (settled) return;
  }
}

void ZAutoEqAdaption::Clear() {
  candidates_.clear();
  candidates_.shrink_to_fit();
  points_.clear();
  points_.shrink_to_fit();
  work_.clear();
  work_.shrink_to_fit();
  trial_.reset();
  fft_.SetSize(0);
  sampleRate_ = 0.0;
}
