#include "dsp/blocks/ZSincTable.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kCutoff = 0.8314723729548406;
constexpr double kWindowEnd = 19.2421875;
constexpr double kWindowBeta = 10.087;  // fits the kernel's known entries within 2e-6

// The modified Bessel function of the first kind, order 0, by its power series.
double SincBesselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; term > 1e-17 * sum; ++k) {
    const double half = x / (2.0 * k);
    term *= half * half;
    sum += term;
  }
  return sum;
}

}  // namespace

ZSincTable::ZSincTable() {
  const double norm = SincBesselI0(kWindowBeta);
  for (int32_t k = 0; k <= kSize; ++k) {
    const double d = static_cast<double>(k) / kPhases;
    if (d >= kWindowEnd) {
      h_[k] = 0.0;
      continue;
    }
    const double x = std::numbers::pi * kCutoff * d;
    const double sinc = k == 0 ? kCutoff : kCutoff * std::sin(x) / x;
    const double r = d / kWindowEnd;
    h_[k] = sinc * SincBesselI0(kWindowBeta * std::sqrt(1.0 - r * r)) / norm;
  }
}

const ZSincTable& ZSincTable::Get() {
  static const ZSincTable table;
  return table;
}

double ZSincTable::At(int32_t whole, double phase) const {
  const auto step = static_cast<int32_t>(phase);
  const int32_t k = whole * kPhases + step;
  return h_[k] + (phase - step) * (h_[k + 1] - h_[k]);
}
