#pragma once
// ZComplex: the complex number of the equaliser response evaluation, with a division that
// refuses a zero or undefined divisor instead of producing infinities.

struct ZComplex {
  double re = 0.0;
  double im = 0.0;

  // Divides this by divisor in place (Smith's method, no overflow on large parts) and returns
  // this. Throws ZException "Complex division by zero." (code 0) when the divisor, or the
  // denominator of the branch taken, is zero or NaN; this is left unchanged then.
  ZComplex& Divide(const ZComplex& divisor);

  double Magnitude() const noexcept;
  ZComplex operator*(const ZComplex& o) const noexcept {
    return {re * o.re - im * o.im, re * o.im + im * o.re};
  }
  ZComplex operator+(const ZComplex& o) const noexcept { return {re + o.re, im + o.im}; }
  ZComplex operator*(double s) const noexcept { return {re * s, im * s}; }
};
