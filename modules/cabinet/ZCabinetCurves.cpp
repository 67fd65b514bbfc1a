#include "modules/cabinet/ZCabinetCurves.h"

#include <algorithm>
#include <cmath>

#include "dsp/filters/ZFilter.h"

namespace {

constexpr int32_t kCurvePoints = ZCabinetAxis::kPoints;
constexpr int32_t kCurveMargin = ZCabinetBlockRecord::kMargin;
constexpr int32_t kCurveScratch = ZCabinetBlockRecord::kScratch;
constexpr float kCurveHalfPi = 1.5707963705062866f;

// Scales n points to span exactly [-1, 1], or zeroes them when they are flat.
void CurveSpanUnit(float* x, int32_t n) {
  const auto [lo, hi] = std::minmax_element(x, x + n);
  const float low = *lo;
  const float high = *hi;
  if (high - low > 1e-10f) {
    const float centre = (low + high) / 2.0f;
    const float scale = 2.0f / (high - low);
    for (int32_t i = 0; i < n; ++i) x[i] = (x[i] - centre) * scale;
  } else {
    std::fill(x, x + n, 0.0f);
  }
}

// Band boundaries B0 .. B3 on the curve: a resonator's three bands, a widener's one.
void CurveBands(const ZCabinetBlockValues& values, ZCabinetBlockMode mode, int32_t (&bounds)[4]) {
  bounds[0] = 0;
  bounds[3] = kCurvePoints;
  if (mode == ZCabinetBlockMode::kWidener) {
    bounds[1] = bounds[2] = kCurvePoints;
    return;
  }
  bounds[1] = ZCabinetAxis::PointOf(values.bassCross);
  bounds[2] = std::max(ZCabinetAxis::PointOf(values.trebleCross), bounds[1]);
}

void CurveNoiseFill(const ZCabinetBlockValues& values, const int32_t (&bounds)[4], float* curve) {
  for (int32_t k = 0; k < 3; ++k) {
    if (values.seeds[k] == 0) continue;
    ZCabinetRandom random(values.seeds[k]);
    for (int32_t i = bounds[k]; i < bounds[k + 1]; ++i) curve[i] = random.NextSigned();
  }
}

// A band-pass section run along the scratch from a zero state, in double precision.
void CurveFilterPass(const ZFilter& f, float* x, int32_t n) {
  ZFilterState s;
  for (int32_t i = 0; i < n; ++i) {
    const double in = x[i];
    const double y = f.b0 * in + f.b1 * s.x1 + f.b2 * s.x2 + f.fb1 * s.y1 + f.fb2 * s.y2;
    s.x2 = s.x1;
    s.x1 = in;
    s.y2 = s.y1;
    s.y1 = y;
    x[i] = static_cast<float>(y);
  }
}

void CurveFilteredNoise(const ZCabinetBlockValues& values, float* scratch, bool forwardBackward) {
  ZFilter filter;
  const double s = 1.0 - values.smoothing;
  // A sampling rate just above 2 keeps the centre below the section's Nyquist limit.
  filter.Setup(ZFilter::BandPass, 0.0, s * s * s * s * 0.04 + 1e-5, 2.000000001,
               values.character * 0.6071067811865476 + 0.1);
  CurveFilterPass(filter, scratch, kCurveScratch);
  if (!forwardBackward) return;
  std::reverse(scratch, scratch + kCurveScratch);
  CurveFilterPass(filter, scratch, kCurveScratch);
  std::reverse(scratch, scratch + kCurveScratch);
}

void CurveZigZag(const ZCabinetBlockValues& values, const int32_t (&bounds)[4],
                 ZCabinetBlockRecord& record, float* z) {
  record.envelope.assign(kCurvePoints, 0.0f);
  float* e = record.envelope.data();
  const double segment = std::ceil(values.smoothing * values.smoothing * 512.0 + 4.0);
  int32_t p = 0;
  double o = 0.0;
  for (int32_t k = 0; k < 3; ++k) {
    ZCabinetRandom random(values.seeds[k]);
    double m = -1.0;
    const int32_t end = std::min(bounds[k + 1], kCurvePoints);
    p = std::max(p, bounds[k]);
    while (p < end) {
      const double u = random.NextSigned();
      auto length = static_cast<int32_t>(std::nearbyint(segment + segment * u));
      length = std::min(length, end - p);
      if (length < 2) length = 1;
      const double v = random.NextUnsigned();
      const double t = v * v;
      const auto zStep = static_cast<float>((-m - m) / length);
      const double eStep = (t - o) / length;
      for (int32_t i = 0; i < length; ++i) {
        z[p + i] = static_cast<float>(m + i * static_cast<double>(zStep));
        e[p + i] = static_cast<float>(std::fabs(eStep) < 1e-10 ? o : o + i * eStep);
      }
      p += length;
      o = t;
      m = -m;
    }
  }
  const auto c = static_cast<float>(values.character);
  const float rest = 1.0f - c;
  for (int32_t i = 0; i < kCurvePoints; ++i) z[i] = std::sin(z[i] * kCurveHalfPi) * c + z[i] * rest;
  CurveSpanUnit(z, kCurvePoints);
  for (int32_t i = 0; i < kCurvePoints; ++i) z[i] *= e[i];
}

void CurveFractal(const ZCabinetBlockValues& values, const int32_t (&bounds)[4],
                  ZCabinetBlockRecord& record, float* curve) {
  record.work.resize(kCurvePoints);
  float* a = record.work.data();
  record.fft.SetSize(kCurvePoints);
  for (int32_t k = 0; k < 3; ++k) {
    ZCabinetRandom random(values.seeds[k]);
    for (int32_t j = 0; j < kCurvePoints / 2; ++j) a[j] = random.NextSigned();
    std::fill(a + kCurvePoints / 2, a + kCurvePoints, 0.0f);
    const auto q = static_cast<float>(std::pow(values.character + 1.0, 3 - k) *
                                      (0.6 * values.smoothing + 0.5));
    for (int32_t j = 0; j < kCurvePoints / 2; ++j)
      a[j] *= 1.0f / std::pow(static_cast<float>(j + 1), q);
    a[0] = a[1] = 0.0f;
    record.fft.Inverse(a);
    CurveSpanUnit(a, kCurvePoints);
    if (k > 0) ZCurveGainRamp(a, bounds[k] - 1024, 0.0f, bounds[k] + 1024, 1.0f);
    if (k < 2) ZCurveGainRamp(a, bounds[k + 1] - 1024, 1.0f, bounds[k + 1] + 1024, 0.0f);
    const int32_t first = std::max(bounds[k], 1024) - 1024;
    const int32_t last = std::min(bounds[k + 1], 7168) + 1023;
    for (int32_t i = first; i <= last; ++i) curve[i] += a[i];
  }
}

}  // namespace

int32_t ZCabinetAxis::PointOf(double frequency) {
  const double x = std::log(frequency) * 0.14476482730108395 - 0.4336766652213271;
  return static_cast<int32_t>(std::nearbyint(kPoints * std::clamp(x, 0.0, 1.0)));
}

double ZCabinetAxis::FrequencyOf(int32_t point) {
  return 20.0 * std::pow(1000.0, point / static_cast<double>(kPoints - 1));
}

uint32_t ZCabinetRandom::Step() noexcept {
  x_ = (x_ * 25214903917ULL + 11ULL) & ((1ULL << 48) - 1);
  return static_cast<uint32_t>(x_ >> 16);
}

float ZCabinetRandom::NextSigned() noexcept {
  const uint32_t r = Step();
  if (r == 0xFFFFFFFFu) return -1.0f;
  return static_cast<float>(r * 4.656612873077393e-10 - 1.0);
}

float ZCabinetRandom::NextUnsigned() noexcept {
  const uint32_t r = Step();
  if (r == 0xFFFFFFFFu) return 0.0f;
  return static_cast<float>(r * 2.3283064365386963e-10);
}

void ZCurveGainRamp(float* curve, int32_t a, float g0, int32_t b, float g1) {
  const auto scaleRange = [curve](int32_t first, int32_t last, float g) {
    if (std::fabs(g - 1.0f) < 1e-10f) return;
    for (int32_t i = first; i <= last; ++i) curve[i] *= g;
  };
  if (b <= a) return;
  if (b < 0) return scaleRange(0, kCurvePoints - 1, g1);
  if (a >= kCurvePoints) return scaleRange(0, kCurvePoints - 1, g0);
  const float lambda = 1.0f / static_cast<float>(std::max(b - a, 1));
  const int32_t lo = std::max(a, 0);
  const int32_t hi = std::min(b, kCurvePoints - 1);
  const int32_t skip = std::max(-a, 0);
  if (a > 0) scaleRange(0, lo - 1, g0);
  const float gainLo = g0 + static_cast<float>(skip) * lambda * (g1 - g0);
  const float gainHi = g0 + static_cast<float>(hi - lo + skip) * lambda * (g1 - g0);
  const double slope = hi > lo ? (static_cast<double>(gainHi) - gainLo) / (hi - lo) : 0.0;
  for (int32_t i = lo; i <= hi; ++i) curve[i] *= static_cast<float>(gainLo + (i - lo) * slope);
  if (hi <= kCurvePoints - 2) scaleRange(hi + 1, kCurvePoints - 1, g1);
}

void ZRunningMinimum::Process(int32_t w, const float* x, float* y, int32_t n, float endValue) {
  if (n <= 0 || w <= 0) return;
  const int32_t a = (w + 1) / 2;
  // The pushed sequence is x followed by endValue; queue holds sequence indices whose values
  // rise from front to back, so its front is the window's minimum.
  const auto value = [&](int64_t j) { return j < n ? x[j] : endValue; };
  std::vector<int64_t> queue(static_cast<size_t>(w) + 1);
  size_t head = 0;
  size_t tail = 0;
  const size_t ring = queue.size();
  int64_t pushed = 0;
  const auto push = [&] {
    const float v = value(pushed);
    if (head != tail && queue[head] <= pushed - w) head = (head + 1) % ring;
    while (head != tail && value(queue[(tail + ring - 1) % ring]) > v) tail = (tail + ring - 1) % ring;
    queue[tail] = pushed;
    tail = (tail + 1) % ring;
    ++pushed;
  };
  for (int32_t i = 0; i < std::max(a, 1); ++i) push();
  for (int32_t i = 0; i < n; ++i) {
    y[i] = value(queue[head]);
    push();
  }
}

void ZCabinetGenerateBlockCurve(const ZCabinetBlockValues& values, ZCabinetBlockMode mode,
                                ZCabinetBlockRecord& record, float* curve) {
  record.scratch.assign(kCurveScratch, 0.0f);
  float* scratch = record.scratch.data();
  float* points = scratch + kCurveMargin;
  int32_t bounds[4];
  CurveBands(values, mode, bounds);
  int32_t algorithm = std::clamp(values.algorithm, 0, 4);
  if (mode == ZCabinetBlockMode::kWidener && algorithm == 4) algorithm = 1;
  switch (algorithm) {
    case 0:
      CurveNoiseFill(values, bounds, points);
      record.kernel.Set(values.smoothing * values.smoothing * 512.0 + 4.0, 1.0 - values.character);
      record.kernel.ApplyExtended(scratch, scratch, kCurveScratch, true);
      break;
    case 1:
    case 2:
      CurveNoiseFill(values, bounds, points);
      CurveFilteredNoise(values, scratch, algorithm == 2);
      break;
    case 3:
      CurveZigZag(values, bounds, record, points);
      break;
    default:
      CurveFractal(values, bounds, record, points);
      break;
  }
  CurveSpanUnit(points, kCurvePoints);
  std::copy(points, points + kCurvePoints, curve);
}

void ZCabinetApplyDecay(const ZCabinetBlockValues& values, const float* source,
                        float* destination) {
  const int32_t nb = std::clamp(ZCabinetAxis::PointOf(values.bassFrequency), 0, kCurvePoints);
  const int32_t nt = std::max(std::min(ZCabinetAxis::PointOf(values.trebleFrequency), kCurvePoints), nb);
  const auto bassPower = static_cast<float>(std::exp2(values.bassDecay));
  const auto treblePower = static_cast<float>(std::exp2(values.trebleDecay));
  for (int32_t i = 0; i < kCurvePoints; ++i) {
    float d = 1.0f;
    if (i < nb) {
      const float h = 1.0f / static_cast<float>(nb + 1);
      d = std::pow(static_cast<float>(h + i * static_cast<double>(h)), bassPower);
    } else if (i >= nt) {
      const float h = 1.0f / static_cast<float>(kCurvePoints + 1 - nt);
      d = std::pow(static_cast<float>((1.0f - h) - (i - nt) * static_cast<double>(h)), treblePower);
    }
    destination[i] = source[i] * d;
  }
}
