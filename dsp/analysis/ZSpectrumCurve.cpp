// The display curve of ZSpectrumAnalysis: the averagers' spectra mapped onto the 1024 display
// points, the resolution levels cross-faded in the logarithmic domain.
#include <algorithm>
#include <cmath>

#include "dsp/analysis/ZSpectrumAnalysis.h"
#include "platform/ipp/IppVector.h"

namespace {

// What each level above 0 adds to its logarithms: the single-precision square root of 0.1.
constexpr float kLevelOffset = 0.31622776f;

void FloorLogCurve(float* v, int32_t n) {
  for (int32_t i = 0; i < n; ++i) v[i] = std::log(std::max(v[i], 1e-10f));
}

// v[i] *= start + i step, i from 0 to count - 1.
void FadeRamp(float* v, int32_t count, float start, float step) {
  for (int32_t i = 0; i < count; ++i) v[i] *= start + static_cast<float>(i) * step;
}

}  // namespace

bool ZSpectrumAnalysis::CopyOut(ZSpectrumChannel& channel, int32_t level, int32_t kind,
                                bool& logarithms) {
  const int32_t h = fft_.GetSize() / 2;
  const ZSpectrumAverager* averager = channel.averagers_[level][kind].get();
  if (averager == nullptr || averager->GetBinCount() != h) return false;
  averager->Output(DisplayRow(level));
  logarithms = channel.logAveraging_ || averager->IsEmpty();
  return true;
}

void ZSpectrumAnalysis::PrepareRow(int32_t level, bool logarithms, double amount) {
  const int32_t h = fft_.GetSize() / 2;
  float* row = DisplayRow(level);
  if (logarithms) ipp::Exp(row, h);
  Deharmonize(row, h, amount, harmonicWork_.Data());
  // A linear moving average's running sum can end a little below 0 once its window holds only
  // silence, and the maps take logarithms of what they read.
  if (!logarithms)
    for (int32_t i = 0; i < h; ++i) row[i] = std::max(row[i], 0.0f);
}

void ZSpectrumAnalysis::GetSpectrumCurve(ZSpectrumChannel& channel, float* out, int32_t kind,
                                         double amount) {
  FetchCurve(channel, out, kind, amount, true);
}

bool ZSpectrumAnalysis::TryGetSpectrumCurve(ZSpectrumChannel& channel, float* out, int32_t kind,
                                            double amount) {
  return FetchCurve(channel, out, kind, amount, false);
}

bool ZSpectrumAnalysis::FetchCurve(ZSpectrumChannel& channel, float* out, int32_t kind,
                                   double amount, bool wait) {
  const ZWaitOrTryLockGuard setup(&setupLock_, wait, true);
  if (!setup.Held()) return false;
  const int32_t h = fft_.GetSize() / 2;
  bool multi = false;
  bool logarithms[kLevels] = {};
  bool copied = false;
  if (h > 0 && kind >= 0 && kind < ZSpectrumChannel::kKinds) {
    // Only the copy is made under the channel's lock, so that feeding is kept out briefly.
    const ZWaitOrTryLockGuard guard(&channel.lock_, wait, true);
    if (!guard.Held()) return false;
    multi = channel.multiResolution_;
    copied = channel.GetFrameSize() == 2 * h;
    for (int32_t level = 0; copied && level < (multi ? kLevels : 1); ++level)
      copied = CopyOut(channel, level, kind, logarithms[level]);
  }
  if (!copied) {
    ipp::Zero(out, kCurvePoints);
  } else if (multi) {
    MultiResolutionCurve(out, amount, logarithms);
  } else {
    PrepareRow(0, logarithms[0], amount);
    mainMap_.Map(DisplayRow(0), out, true, false);
  }
  return true;
}

void ZSpectrumAnalysis::MultiResolutionCurve(float* out, double amount, const bool* logarithms) {
  float* work = curveWork_;
  ipp::Zero(out, kCurvePoints);
  for (int32_t level = 0; level < kLevels; ++level) {
    const int32_t t = kFirst[level];
    const int32_t u = kLast[level];
    PrepareRow(level, logarithms[level], amount);
    ipp::Zero(work, kCurvePoints);
    levelMaps_[level].Map(DisplayRow(level), work + t, true, false);
    FloorLogCurve(work, kCurvePoints);
    if (level > 0)
      for (int32_t i = t; i <= u; ++i) work[i] += static_cast<float>(level) * kLevelOffset;
    if (level < kLevels - 1) {
      const int32_t a = kFade[level + 2];
      const int32_t length = kFade[level + 1] - a + 1;
      FadeRamp(work + a, length, 0.0f, static_cast<float>(1.0 / length));
    }
    if (level > 0) {
      const int32_t a = kFade[level + 1];
      const int32_t length = kFade[level] - a + 1;
      FadeRamp(work + a, length, 1.0f, static_cast<float>(-1.0 / length));
    }
    ipp::Add(work + t, out + t, u - t + 1);
  }
  ipp::Exp(out, kCurvePoints);
}

void ZSpectrumAnalysis::Deharmonize(float* s, int32_t n, double amount, float* c) {
  if (!(amount > 1e-10) || n <= 0) return;
  const float peak = ipp::Max(s, n);
  if (!(peak > 1e-5f)) return;
  ipp::Copy(s, c, n);
  std::fill(c + n, c + n + 3, 0.0f);
  const auto t = static_cast<float>(std::pow(1.0 - amount, 16.0));
  for (const int32_t m : {2, 3}) {
    int32_t tail = 1;
    if (n >= 2) {
      const int32_t last = (n - 2) / m + 1;
      for (int32_t k = 1; k <= last; ++k) {
        float w = 0.0f;
        for (int32_t j = m * k - m + 1; j <= m * k; ++j) w += c[j];
        s[k] = w * s[k] + t * (s[k] - w * s[k]);
      }
      tail = last + 1;
    }
    s[0] *= t;
    ipp::MulC(t, s + tail, n - tail);
  }
  const float q = ipp::Max(s, n);
  if (q > 1e-20f) ipp::MulC(static_cast<float>(peak / q), s, n);
}
