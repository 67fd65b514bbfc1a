#include "modules/bassenhancer/ZBassSynthesis.h"

#include <algorithm>
#include <cmath>

#include "dsp/blocks/ZScratchPiece.h"
#include "dsp/kernels/ZVecKernelTable.h"

namespace {

constexpr double kBassButterworthQ = 0.7071067811865476;

// x = (start + i step) x, or x start when it holds still; nothing at a gain of 1.
void ApplyBassGain(float* x, int32_t n, double start, double step) {
  const auto s = static_cast<float>(start);
  const auto d = static_cast<float>(step);
  if (std::fabs(d) >= 1e-10f) {
    for (int32_t i = 0; i < n; ++i) x[i] *= s + static_cast<float>(i) * d;
  } else if (std::fabs(s - 1.0f) >= 1e-10f) {
    for (int32_t i = 0; i < n; ++i) x[i] *= s;
  }
}

}  // namespace

void ZGenerateHarmonics(float* buffer, int32_t n, float k, float c1, float c2, float c3) {
  const int32_t order = std::fabs(c3) > 1e-8f   ? 3
                        : std::fabs(c2) > 1e-8f ? 2
                        : std::fabs(c1) > 1e-8f ? 1
                                                : 0;
  if (order == 0) {
    std::fill(buffer, buffer + n, 0.0f);
    return;
  }
  if (order == 1) {
    const float scale = c1 * k;
    for (int32_t i = 0; i < n; ++i) buffer[i] *= scale;
    return;
  }
  float x[detail::kScratchPiece];
  for (int32_t offset = 0; offset < n; offset += detail::kScratchPiece) {
    const int32_t m = std::min(detail::kScratchPiece, n - offset);
    float* out = buffer + offset;
    for (int32_t i = 0; i < m; ++i) {
      const float scaled = out[i] * k;
      const float clamped = std::clamp(scaled, -1.0f, 1.0f);
      const float twice = 2.0f * clamped;
      const float square = twice * clamped;  // 2 x^2
      float sum = c1 * scaled + c2 * square;
      if (order == 3) sum += c3 * (twice * (square - 1.0f) - clamped);
      x[i] = sum;
    }
    std::copy(x, x + m, out);
  }
}

void ZOctaveDivider::Reset() {
  sign = 1.0f;
  armed = false;
  states[0] = states[1] = ZFilterState{};
}

void ZOctaveDivider::Divide(float* x, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const float v = x[i];
    if (v > 1e-8f && armed) {
      sign = -sign;
      armed = false;
    }
    if (v < -1e-8f) armed = true;
    x[i] = v * sign;
  }
}

void ZOctaveDivider::LowPass(float* x, int32_t n, double frequency, double sampleRate) {
  const double cutoff = std::min(0.499 * sampleRate, frequency);
  for (int32_t s = 0; s < 2; ++s)
    sections[s].Setup(ZFilter::LowPass, 0.0, cutoff, sampleRate, kSectionQs[s]);
  VecProcessFloatAsDouble(sections, states, 2, x, x, n, true);
}

ZBassGeneratorStage::ZBassGeneratorStage() {
  shaper_.SetType(ZWaveshaper::Soft1, 0.0, true, false);
}

void ZBassGeneratorStage::Reset() {
  shaperState_ = ZShaperAntialiasState{};
  toneState_ = ZFilterState{};
}

void ZBassGeneratorStage::Process(float* x, int32_t n, ZPercentParameter& level, bool wetMoved,
                                  double wetStart, double wetChange, double saturation,
                                  double sampleRate, double toneFrequency) {
  const double now = level.GetProcessing();
  const double last = level.GetLastApplied();
  const bool glides = std::fabs(now - last) >= 1e-10;
  const double from = glides ? last : now;
  if (glides) level.SetLastApplied(now);
  const double preStart = std::pow(10.0, from);
  const double postStart = std::sqrt(std::max(from, 0.0)) * wetStart;
  double preStep = 0.0;
  double postStep = 0.0;
  if ((glides || wetMoved) && n > 0) {
    preStep = (std::pow(10.0, now) - preStart) / n;
    postStep = (std::sqrt(std::max(now, 0.0)) * (wetStart + wetChange) - postStart) / n;
  }

  ApplyBassGain(x, n, preStart, preStep);
  shaper_.SetType(ZWaveshaper::Soft1, 0.0, true, false);
  shaper_.ProcessRamped(&shaperState_, x, x, n, std::min(saturation + 1.0, 1.0), 0.0);
  if (std::max(saturation, 0.0) > 1e-8)
    ZGenerateHarmonics(x, n, 1.0f, 1.0f, static_cast<float>(-0.3 * saturation),
                       static_cast<float>(saturation));
  tone_.Setup(ZFilter::LowPass, 0.0, std::min(toneFrequency, 0.499 * sampleRate), sampleRate,
              kBassButterworthQ);
  VecBiquad(&tone_, &toneState_, x, x, n);
  ApplyBassGain(x, n, postStart, postStep);
}
