#include "views/eq/ZComplex.h"

#include <cmath>

#include "core/ZException.h"

namespace {

// A NaN compares false with everything, so it counts as zero here.
bool UsableDivisor(double v) noexcept { return v < 0.0 || v > 0.0; }

[[noreturn]] void ThrowDivisionByZero() {
  throw ZException(ZString(), ZString("Complex division by zero."), ZException::kGeneral);
}

}  // namespace

ZComplex& ZComplex::Divide(const ZComplex& divisor) {
  const double a = re;
  const double b = im;
  const double c = divisor.re;
  const double d = divisor.im;
  double newRe;
  double newIm;
  if (std::fabs(d) >= std::fabs(c)) {
    if (!UsableDivisor(d)) ThrowDivisionByZero();
    const double r = c / d;
    const double n = c * r + d;
    if (!UsableDivisor(n)) ThrowDivisionByZero();
    newRe = (a * r + b) * (1.0 / n);
    newIm = (b * r - a) * (1.0 / n);
  } else {
    if (!UsableDivisor(c)) ThrowDivisionByZero();
    const double r = d / c;
    const double n = d * r + c;
    if (!UsableDivisor(n)) ThrowDivisionByZero();
    newRe = (a + b * r) * (1.0 / n);
    newIm = (b - a * r) * (1.0 / n);
  }
  re = newRe;
  im = newIm;
  return *this;
}

double ZComplex::Magnitude() const noexcept { return std::hypot(re, im); }
