#include "platform/ipp/IppWindow.h"

#include <cmath>
#include <numbers>

namespace ipp {

namespace {

// Applies shape(x) with x = n / (len - 1) running from 0 to 1.
template <typename Shape>
void ApplyWindow(float* srcDst, int len, Shape shape) noexcept {
  if (len < 3) return;
  const double step = 1.0 / (len - 1);
  for (int n = 0; n < len; ++n) srcDst[n] = static_cast<float>(srcDst[n] * shape(n * step));
}

constexpr double kTwoPi = 2.0 * std::numbers::pi;

}  // namespace

void WinHann(float* srcDst, int len) noexcept {
  ApplyWindow(srcDst, len, [](double x) { return 0.5 - 0.5 * std::cos(kTwoPi * x); });
}

void WinBlackman(float* srcDst, int len, float alpha) noexcept {
  const double a = alpha;
  ApplyWindow(srcDst, len, [a](double x) {
    return (a + 1.0) * 0.5 - 0.5 * std::cos(kTwoPi * x) - a * 0.5 * std::cos(2.0 * kTwoPi * x);
  });
}

void WinBartlett(float* srcDst, int len) noexcept {
  ApplyWindow(srcDst, len, [](double x) { return 1.0 - std::fabs(2.0 * x - 1.0); });
}

}  // namespace ipp
