#include "dsp/filters/ZPanCrossover.h"

#include <algorithm>
#include <cmath>

#include "platform/ipp/IppVector.h"

namespace {

// One channel times a gain that moves linearly from start by step per sample.
void PanCrossoverScale(const float* x, float* y, int32_t count, double start, double step) {
  if (std::fabs(step) >= 1e-10) {
    for (int32_t i = 0; i < count; ++i) y[i] = static_cast<float>(x[i] * (start + i * step));
  } else if (std::fabs(start - 1.0) >= 1e-10) {
    ipp::MulC(x, static_cast<float>(start), y, count);
  } else if (x != y) {
    ipp::Copy(x, y, count);
  }
}

}  // namespace

void ZPanCrossover::Configure(int32_t bandCount, const double* positions, bool midSide) {
  const int32_t c = std::clamp(bandCount, 0, kMaxBands);
  if (c == bandCount_) {
    for (int32_t i = 0; i < c; ++i) {
      changed_[static_cast<size_t>(i)] = true;
      previousA_[static_cast<size_t>(i)] = a_[static_cast<size_t>(i)];
      previousB_[static_cast<size_t>(i)] = b_[static_cast<size_t>(i)];
    }
  }
  if (c > 0) {
    a_[0] = 1.0;
    b_[static_cast<size_t>(c - 1)] = 1.0;
    for (int32_t i = 0; i + 1 < c; ++i) {
      a_[static_cast<size_t>(i + 1)] = 1.0 - positions[i];
      b_[static_cast<size_t>(i)] = positions[i];
    }
    double sumA = 0.0;
    double sumB = 0.0;
    for (int32_t i = 0; i < c; ++i) {
      sumA += a_[static_cast<size_t>(i)];
      sumB += b_[static_cast<size_t>(i)];
    }
    const double total = midSide ? 0.5 : 1.0;
    for (int32_t i = 0; i < c; ++i) {
      if (sumA != 0.0) a_[static_cast<size_t>(i)] *= total / sumA;
      if (sumB != 0.0) b_[static_cast<size_t>(i)] *= total / sumB;
    }
  }
  bandCount_ = c;
  midSide_ = midSide;
}

void ZPanCrossover::ClearRamps() noexcept {
  bandCount_ = 0;
  changed_.fill(false);
}

void ZPanCrossover::ApplyBand(int32_t band, const float* x0, const float* x1, float* y0,
                              float* y1, int32_t count) {
  if (band < 0 || band >= bandCount_ || count <= 0) return;
  const auto index = static_cast<size_t>(band);
  double a = a_[index];
  double b = b_[index];
  double stepA = 0.0;
  double stepB = 0.0;
  if (changed_[index]) {
    changed_[index] = false;
    stepA = (a - previousA_[index]) / count;
    stepB = (b - previousB_[index]) / count;
    a = previousA_[index];
    b = previousB_[index];
  }
  if (!midSide_) {
    PanCrossoverScale(x0, y0, count, a, stepA);
    PanCrossoverScale(x1, y1, count, b, stepB);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const double mid = static_cast<double>(x0[i]) + x1[i];
    const double side = static_cast<double>(x0[i]) - x1[i];
    const double ai = a + i * stepA;
    const double bi = b + i * stepB;
    y0[i] = static_cast<float>(mid * ai + side * bi);
    y1[i] = static_cast<float>(mid * ai - side * bi);
  }
}
