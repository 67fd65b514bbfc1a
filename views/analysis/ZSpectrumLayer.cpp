#include "views/analysis/ZSpectrumLayer.h"

#include <algorithm>
#include <cmath>

#include "draw/ZStretchMap.h"
#include "dsp/analysis/ZSpectrumAnalyzer.h"

namespace {

constexpr double kSpectrumDefaultFloor = -80.0;

int32_t SpectrumPointIndex(double position, double& p) {
  p = position * (ZSpectrumLayer::kPoints - 1);
  const double i = std::trunc(p);
  return static_cast<int32_t>(std::clamp(i, 0.0, double(ZSpectrumLayer::kPoints - 2)));
}

}  // namespace

void ZSpectrumLayer::ProcessCurve() { Process(levels_.data()); }

void ZSpectrumLayer::Normalize() {
  const bool n = GetNormalize();
  if (NormalizeAbove0 != nullptr && !*NormalizeAbove0 && !n) return;
  const bool above = NormalizeAbove0 == nullptr || *NormalizeAbove0;
  float m;
  if (PeakValue != nullptr && (UsePeakMax == nullptr || *UsePeakMax))
    m = *PeakValue;
  else
    m = *std::max_element(levels_.begin(), levels_.end());
  if (!n && !(above && m > 1.0f)) return;
  const float factor = 1.0f / std::max(m, 0.0001f);
  for (float& v : levels_) v *= factor;
}

float ZSpectrumLayer::Update() {
  if (Decay != nullptr) {
    Curve fresh{};
    FetchCurve(fresh.data());
    if (Source != nullptr) Source->ApplyPrefilter(fresh.data());
    const auto keep = static_cast<float>(std::sqrt(*Decay));
    for (int32_t i = 0; i < kPoints; ++i) held_[i] = std::max(held_[i] * keep, fresh[i]);
    levels_ = held_;
  } else {
    FetchCurve(levels_.data());
    if (Source != nullptr) Source->ApplyPrefilter(levels_.data());
  }
  ProcessCurve();
  return *std::max_element(levels_.begin(), levels_.end());
}

void ZSpectrumLayer::FetchChannelCurve(ZSpectrumChannel* channel, int32_t kind, float* out) {
  if (Source == nullptr || channel == nullptr)
    std::fill(out, out + kPoints, 0.0f);
  else
    Source->GetSpectrumCurve(*channel, out, kind, GetDeharmonize());
}

double ZSpectrumLayer::SampleCurveLinear(const float* c, double position, int32_t) {
  double p;
  const int32_t i = SpectrumPointIndex(position, p);
  const auto fraction = static_cast<float>(p - i);
  return c[i] + (c[i + 1] - c[i]) * fraction;
}

double ZSpectrumLayer::SampleCurvePairMax(const float* c, double position, int32_t) {
  double p;
  const int32_t i = SpectrumPointIndex(position, p);
  return std::max(c[i], c[i + 1]);
}

double ZSpectrumLayer::SampleCurveWindowMax(const float* c, double position, int32_t window) {
  double p;
  const int32_t i = SpectrumPointIndex(position, p);
  const int32_t from = std::max(i - window, 0);
  const int32_t to = std::min(i + window, kPoints - 1);
  return *std::max_element(c + from, c + to + 1);
}

void ZSpectrumLayer::ChooseSampler(double span, int32_t width) {
  const double e = span * kPoints / std::max(width, 1);
  if (e <= 1.0) {
    sampler_ = &SampleCurveLinear;
    window_ = -1;
  } else if (e <= 3.0) {
    sampler_ = &SampleCurvePairMax;
    window_ = 0;
  } else {
    sampler_ = &SampleCurveWindowMax;
    window_ = static_cast<int32_t>(e) / 2;
  }
}

double ZSpectrumLayer::GetLevelFloor() const {
  return Source != nullptr ? Source->LevelFloor : kSpectrumDefaultFloor;
}

void ZSpectrumLayer::BuildDisplayCurve(const float* levels) {
  std::copy(levels, levels + kPoints, display_.begin());
  ConvertToDecibels(display_.data(), kPoints);
  const double floor = GetLevelFloor();
  // A floor of 0 dB has no range: every level then shows at the bottom.
  const double scale = floor != 0.0 ? -1.0 / floor : 0.0;
  for (float& d : display_)
    d = static_cast<float>(std::max(std::min((d - floor) * scale, 1.0), 0.0));
}

uint32_t ZSpectrumLayer::LevelColor(const ZLevelColorList& colors, double v) noexcept {
  const double t = std::clamp(v * 5.0, 0.0, 4.0);
  const int32_t i = std::min(static_cast<int32_t>(t), 3);
  const auto f = static_cast<uint32_t>(std::nearbyint((t - i) * 255.0));
  return ZMixBytes(colors[i], colors[i + 1], f);
}
