#pragma once
// The equaliser's nonlinear gain curve: a band gain g (dB) bent by the amount c, keeping its sign,
// 0 and ±24 dB in place. With t = |g|/24: c > 0 makes small gains smaller,
// f = t(1 - c) + c·t^4; c < 0 makes them larger, f = t + c((1 - t)^4 - (1 - t)); g' = ±24 f.

#include <cmath>

inline double EqBendGain(double gain, double amount) noexcept {
  if (amount == 0.0) return gain;
  const double t = std::fabs(gain) / 24.0;
  double f;
  if (amount > 0.0) {
    f = t * (1.0 - amount) + amount * t * t * t * t;
  } else {
    const double u = 1.0 - t;
    f = t + amount * (u * u * u * u - u);
  }
  return std::copysign(24.0 * f, gain);
}
