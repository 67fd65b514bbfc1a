#include "dsp/blocks/ZCrossfadeGains.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kCrossfadePi = std::numbers::pi;

// One law on any floating type: T = double for a single value, float for a block.
template <class T>
bool CrossfadeLaw(int32_t mode, double x, T& s, T& m) {
  const auto pi = static_cast<T>(kCrossfadePi);
  const T half = pi / 2;
  const auto angle = [](double a) { return static_cast<T>(a); };
  const auto sine = [](T a) { return std::sin(a); };
  const auto xt = static_cast<T>(x);
  switch (mode) {
    case 0:
      s = xt * xt;
      m = (1 - xt) * (1 - xt);
      return true;
    case 1:
      s = xt;
      m = 1 - xt;
      return true;
    case 2:
      s = sine(angle(x * kCrossfadePi / 2));
      m = std::cos(angle(x * kCrossfadePi / 2));
      return true;
    case 3:
      s = std::min(angle(2 * x), T(1));
      m = std::min(angle(2 - 2 * x), T(1));
      return true;
    case 4:
      s = sine(std::min(angle(kCrossfadePi * x), half));
      m = sine(std::min(angle(kCrossfadePi - kCrossfadePi * x), half));
      return true;
    case 5:
      s = T(0.5) + T(0.5) * sine(std::min(angle(2 * kCrossfadePi * x - kCrossfadePi / 2), half));
      m = T(0.5) + T(0.5) * sine(std::min(angle(1.5 * kCrossfadePi - 2 * kCrossfadePi * x), half));
      return true;
    case 6:
      s = sine(std::min(angle(2 * kCrossfadePi * x), half));
      m = sine(std::min(angle(2 * kCrossfadePi - 2 * kCrossfadePi * x), half));
      return true;
    case 7:
      s = T(0.5) + T(0.5) * sine(std::min(angle(4 * kCrossfadePi * x - kCrossfadePi / 2), half));
      m = T(0.5) + T(0.5) * sine(std::min(angle(3.5 * kCrossfadePi - 4 * kCrossfadePi * x), half));
      return true;
    default:
      return false;
  }
}

}  // namespace

void GetCrossfadeGains(int32_t mode, double x, float* side, float* main) {
  double s = 0.0;
  double m = 0.0;
  if (!CrossfadeLaw<double>(mode, x, s, m)) return;
  *side = static_cast<float>(s);
  *main = static_cast<float>(m);
}

void ComputeCrossfadeRampGains(int32_t mode, double start, double step, float* side, float* main,
                               int32_t count) {
  if (mode < 0 || mode >= kCrossfadeModeCount) return;
  for (int32_t i = 0; i < count; ++i) CrossfadeLaw<float>(mode, start + i * step, side[i], main[i]);
}
