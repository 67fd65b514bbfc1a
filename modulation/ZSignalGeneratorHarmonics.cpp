// Harmonic spectra: generating 256 magnitudes and phases from the harmonic parameters,
// synthesising a cycle from them by one inverse FFT, analysing a cycle back into them, and
// randomising the parameters.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "core/ZSharedRandom.h"
#include "modulation/ZSignalGenerator.h"

namespace {

constexpr int32_t kHarmonicsN = ZSignalGenerator::kTableSize;
constexpr int32_t kSpectrumSize = ZSignalGenerator::kHarmonicCount;
constexpr double kHarmonicTwoPi = 2.0 * std::numbers::pi;

// Consonance of each semitone class above the fundamental.
constexpr double kConsonance[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};

// The seeded chain of the generated spectrum: r = r 214013 + 2531011 in wrapping 64-bit
// arithmetic; the all-ones value yields 0.
class HarmonicChain {
 public:
  explicit HarmonicChain(uint64_t seed) : r_((seed * 0xABCDEF12ull + 0xABCDEF12ull) * seed) {}
  uint64_t Next() {
    r_ = r_ * 214013ull + 2531011ull;
    return r_ == ~0ull ? 0 : r_;
  }
  // 0 <= U < 1.
  double Uniform() { return static_cast<double>(Next()) * 0x1p-64; }

 private:
  uint64_t r_;
};

// The process-wide generator's draws: U in 0..1 and V in -1..1.
double SharedUniform() {
  const uint64_t high = ZSharedRandom::Draw() >> 16;
  if (high == 0xFFFFFFFFull) return 0.0;
  return static_cast<double>(high) * 2.3283064370807974e-10;
}

double SharedSigned() { return 2.0 * SharedUniform() - 1.0; }

// Harmonicity H reshapes the consonance v: above 0.5 it sharpens it, down to -0.5 it fades it
// out, below -0.5 it inverts it.
double ApplyHarmonicity(double v, double h) {
  if (h >= 0.5) return std::pow(v, 8.0 * h - 3.0);
  if (h >= 0.0) return 2.0 * h * v + (1.0 - 2.0 * h);
  if (h > -0.5) return 2.0 * h * v + 1.0;
  return std::pow(1.0 - v, -3.0 - 8.0 * h);
}

void PostProcessSpectrum(float* m, const ZSignalGenerator::HarmonicSettings& h,
                         HarmonicChain& chain) {
  constexpr double kOn = 0.00001;
  const auto& post = h.PostProcess;
  bool ran = false;
  if (std::fabs(post.Sharpen) >= 1e-10) {
    const double e = std::exp2(2.0 * post.Sharpen);
    for (int32_t j = 0; j < kSpectrumSize; ++j) m[j] = static_cast<float>(std::pow(m[j], e));
    ran = true;
  }
  if (post.Noise > kOn) {
    for (int32_t j = 1; j < kSpectrumSize; ++j) {
      const double offset = (static_cast<double>(chain.Next()) * 0x1p-63 - 1.0) * post.Noise;
      m[j] = static_cast<float>(std::clamp(m[j] + offset, 0.0, 1.0));
    }
    ran = true;
  }
  if (post.Clean > kOn) {
    const auto c = static_cast<float>(post.Clean);
    const float c9 = 0.9f * c;
    for (int32_t j = 0; j < kSpectrumSize; ++j)
      if (m[j] < c) m[j] = m[j] < c9 ? 0.0f : (m[j] - c9) * 9.999998f;
    ran = true;
  }
  if (post.Compress > kOn) {
    const auto p = static_cast<float>(0.5 - 0.499 * post.Compress);
    for (int32_t j = 0; j < kSpectrumSize; ++j)
      m[j] = m[j] < p ? m[j] * (1 - p) / p : (m[j] - p) * p / (1 - p) + (1 - p);
    ran = true;
  }
  if (post.Harmonize > kOn) {
    // Each harmonic feeds its octaves with geometrically falling amounts, higher ones first.
    for (int32_t j = 127; j >= 0; --j) {
      if (m[j] < 0.00001f) continue;
      double a = m[j];
      int32_t o = 2 * j + 2;
      for (;;) {
        a *= post.Harmonize;
        m[o - 1] = static_cast<float>(m[o - 1] + a);
        if (o > 128) break;
        o *= 2;
        if (a < 0.00001) break;
      }
    }
    ran = true;
  }
  if (ran)
    for (int32_t j = 0; j < kSpectrumSize; ++j) m[j] = std::clamp(m[j], 0.0f, 1.0f);
}

}  // namespace

void ZSignalGenerator::BuildHarmonicSpectrum(HarmonicSettings& h) {
  ZLockGuard guard(*lock_, true, true);
  // Inside a block a render under way elsewhere keeps the spectrum, as a busy generator does.
  const ZWaitOrTryLockGuard render(&renderLock_, !ZAudioThreadScope::Active(), true);
  if (!render.Held()) return;
  // Without working memory a block keeps the spectrum, as when the generator is busy.
  if (scratch_ == nullptr && ZAudioThreadScope::Active()) return;
  BuildSpectrum(h, Settings);
}

void ZSignalGenerator::BuildSpectrum(HarmonicSettings& h, const ZSignalGeneratorSettings& from) {
  const WorkScope scope(*this);
  Scratch& work = *scope;
  float* m = h.Magnitudes.data();
  float* phase = h.Phases.data();
  double w = 1.0;
  if (from.SampleAvailable) {
    h.Magnitudes = from.SampleMagnitudes;
    h.Phases = from.SamplePhases;
    w = 1.0 - h.SampleRatio;
  }
  HarmonicChain chain(from.Seed);
  if (std::fabs(w) >= 1e-10) {
    float* g = work.s3.data();
    const double f = std::pow(1.0 - h.Fullness, 10.0);
    const double lo = -1000.0 * f;
    const double hi = 200.0 * f + 1.0;
    g[0] = static_cast<float>(h.FundamentalMinimum + (1.0 - h.FundamentalMinimum) * chain.Uniform());
    phase[0] = static_cast<float>(phase[0] * (1.0 - w));
    for (int32_t j = 1; j < kSpectrumSize; ++j) {
      phase[j] = static_cast<float>(phase[j] * (1.0 - w) + chain.Uniform() * w);
      const double semitones = std::log(j + 1.0) * 17.31234049066756;
      const double nearest = std::round(semitones);
      const auto semitoneClass = static_cast<int32_t>(nearest) % 12;
      const double detune = 2.0 * (semitones - nearest);
      double v = std::max(0.0, kConsonance[semitoneClass] - detune * detune);
      v = ApplyHarmonicity(v, h.Harmonicity);
      const double a = std::clamp(lo + chain.Uniform() * (hi - lo), 0.0, 1.0);
      const double t = j / 256.0;
      const double x = h.Slope < 0.0 ? 1.0 - t : t;
      const double q = std::pow(x, 10.0 * h.Slope * h.Slope);
      g[j] = static_cast<float>(q * a * v);
    }
    if (std::fabs(w - 1.0) < 1e-10) {
      std::memcpy(m, g, sizeof(float) * kSpectrumSize);
    } else {
      for (int32_t j = 0; j < kSpectrumSize; ++j)
        m[j] = static_cast<float>(m[j] * (1.0 - w) + g[j] * w);
    }
  }
  const float largest = *std::max_element(m, m + kSpectrumSize);
  if (largest > 1e-10f)
    for (int32_t j = 0; j < kSpectrumSize; ++j) m[j] /= largest;
  PostProcessSpectrum(m, h, chain);
}

void ZSignalGenerator::RenderHarmonics(float* out, const HarmonicSettings& h) {
  std::fill(out, out + kHarmonicsN, 0.0f);
  const int32_t count = std::clamp(source_->Count, 1, kSpectrumSize);
  // Packed spectrum: bin k's (re, im) at 2k. Harmonic k + 1 sounds as A sin(x (k + 1) + phi).
  for (int32_t k = 0; k < count; ++k) {
    const double a = static_cast<double>(h.Magnitudes[static_cast<size_t>(k)]) *
                     h.Magnitudes[static_cast<size_t>(k)];
    const double phi = kHarmonicTwoPi * h.Phases[static_cast<size_t>(k)];
    out[2 * (k + 1)] = static_cast<float>(a * std::sin(phi));
    out[2 * (k + 1) + 1] = static_cast<float>(-a * std::cos(phi));
  }
  work_->fft.Inverse(out);
  const float scale = work_->fft.GetScale();
  if (std::fabs(scale - 1.0f) >= 1e-10f)
    for (int32_t j = 0; j < kHarmonicsN; ++j) out[j] *= scale;
  float peak = 0.0f;
  for (int32_t j = 0; j < kHarmonicsN; ++j) peak = std::max(peak, std::fabs(out[j]));
  float gain = 1.0f;
  if (source_->Normalize) {
    if (peak > 1e-10f) gain = 1.0f / peak;
  } else {
    gain = peak * 4096.0f > 1.0f ? 1.0f / peak : 4096.0f;
  }
  const float sign = source_->Invert ? -1.0f : 1.0f;
  for (int32_t j = 0; j < kHarmonicsN; ++j) {
    const float v = out[j] * gain;
    out[j] = std::isfinite(v) ? sign * v : 0.0f;
  }
}

void ZSignalGenerator::AnalyzeCycle(const float* cycle, float* magnitudes, float* phases) {
  ZLockGuard guard(*lock_, true, true);
  const ZLockGuard render(renderLock_, true, true);
  const WorkScope scope(*this);
  Scratch& work = *scope;
  float* x = work.r.data();
  std::memcpy(x, cycle, sizeof(float) * kHarmonicsN);
  work.fft.Forward(x);
  float* m = work.s2.data();
  float* phi = work.s3.data();
  for (int32_t b = 1; b <= kSpectrumSize; ++b) {
    m[b - 1] = std::hypot(x[2 * b], x[2 * b + 1]);
    phi[b - 1] = std::atan2(x[2 * b + 1], x[2 * b]);
  }
  const auto [smallest, largest] = std::minmax_element(m, m + kSpectrumSize);
  const float low = *smallest;
  const float span = *largest - low;
  for (int32_t b = 0; b < kSpectrumSize; ++b) {
    float v = m[b];
    if (!Settings.Normalize)
      v = std::clamp(v / 4096.0f, 0.0f, 1.0f);
    else if (span >= 1e-10f)
      v = (v - low) / span;
    const float magnitude = std::sqrt(v);
    // A sine starting at 0 has phase 0.
    const double turn = std::fmod(phi[b] + 2.5 * std::numbers::pi, kHarmonicTwoPi) / kHarmonicTwoPi;
    magnitudes[b] = magnitude;
    phases[b] = magnitude > 0.001f && turn < 0.99999 ? static_cast<float>(turn) : 0.0f;
  }
}

void ZSignalGenerator::FinishAnalysis() {
  {
    const ZLockGuard guard(*lock_, true, true);
    Settings.Mode = ZSignalGeneratorSettings::kModeHarmonics;
    Settings.Count = kSpectrumSize;
    CopyBackSettings();
  }
  Update();
}

void ZSignalGenerator::AnalyzeTable(const float* cycle, float* magnitudes, float* phases) {
  AnalyzeCycle(cycle, magnitudes, phases);
  FinishAnalysis();
}

void ZSignalGenerator::ConvertToHarmonics() {
  if (Settings.Mode != ZSignalGeneratorSettings::kModeNormal) return;
  {
    const ZSignalTableView table = ReadTable();
    AnalyzeCycle(table.Points(), Settings.Harmonics.Magnitudes.data(),
                 Settings.Harmonics.Phases.data());
  }
  FinishAnalysis();
}

void ZSignalGenerator::Randomize(double amount) {
  const ZLockGuard guard(*lock_, true, true);
  HarmonicSettings& h = Settings.Harmonics;
  auto& post = h.PostProcess;
  if (amount >= 0.9999999999) {
    h.Harmonicity = 2.0 * std::sqrt(SharedUniform()) - 1.0;
    const double slope = SharedUniform();
    h.Slope = 2.0 * slope * slope - 1.0;
    h.Fullness = SharedUniform();
    h.FundamentalMinimum = std::sqrt(SharedUniform());
    const uint64_t seed = ZSharedRandom::Draw() >> 16;
    Settings.Seed = seed == 0xFFFFFFFFull ? 0 : seed;
    post.Sharpen = SharedUniform() > 0.5 ? -1.0 : SharedSigned();
    for (double* value :
         {&post.Noise, &post.Clean, &post.Compress, &post.Harmonize, &h.SampleRatio})
      *value = SharedUniform() > 0.5 ? 0.0 : SharedUniform();
    return;
  }
  struct Move {
    double* value;
    double low;
  };
  const Move moves[] = {{&h.Harmonicity, -1.0}, {&h.Slope, -1.0},       {&h.Fullness, 0.0},
                        {&h.FundamentalMinimum, 0.0}, {&post.Sharpen, -1.0}, {&post.Noise, 0.0},
                        {&post.Clean, 0.0},       {&post.Compress, 0.0},  {&post.Harmonize, 0.0},
                        {&h.SampleRatio, 0.0}};
  for (const Move& move : moves)
    *move.value = std::clamp(*move.value + SharedSigned() * amount, move.low, 1.0);
}

void ZSignalGenerator::RandomizePreset() {
  const ZLockGuard guard(*lock_, true, true);
  if (Settings.Mode != ZSignalGeneratorSettings::kModeHarmonics) return;
  Randomize(1.0);
  BuildHarmonicSpectrum(Settings.Harmonics);
  CopyBackSettings();
}
