#pragma once

// Single-precision exponential, logarithm, power, sine and cosine evaluated in the lanes without
// calls: polynomials after a range reduction, with fused steps. Only the lane types have them; the
// one-at-a-time remainder of a kernel calls the C library. Written once over a wide build's lane
// operations (AsInt, ShiftLeft, HasBits, Select...) and included inside that build's namespace by
// its math header.

inline constexpr float kInfinity = __builtin_inff();

// exp(y): n = rint(y·log2 e), r = y - n·ln 2 in two parts, a degree-7 polynomial around r, scaled
// by 2^n built in the exponent bits. |y| ≥ 87.3 or not finite: y itself when not a number, 0 when
// negative, +infinity otherwise.
template <typename V>
V ExpApprox(V y) {
  const V n = Rint(y * 1.442695f);
  V r = Fnma(n, 0.6933594f, y);
  r = Fma(n, 0.00021219444f, r);
  const V r2 = r * r;
  const V p = (Fma(r, 1.0f / 6.0f, 0.5f) + r2 * Fma(r, 1.0f / 120.0f, 1.0f / 24.0f)) +
              (r2 * r2) * Fma(r, 1.0f / 5040.0f, 1.0f / 720.0f);
  const V scale = AsFloat(ShiftLeft<23>(AsInt(n + 8388735.0f)));
  const V value = Fma(scale, Fma(r2, p, r), scale);
  const V outside = Select(IsNan(y), y, Select(y < 0.0f, V(0.0f), V(kInfinity)));
  return Select(!(Abs(y) < 87.3f), outside, value);
}

// log(v): the mantissa brought into 0.5..1 with exponent e, t = mantissa - 1 (e raised by 1) above
// 1/√2, else 2·mantissa - 1; then t - t²/2 + t·t²·P(t) + e·ln 2 in two parts. Zero and subnormal
// values give -infinity, other negative values a quiet not-a-number, +infinity and not-a-number
// pass through.
template <typename V>
V LogApprox(V v) {
  const auto bits = AsInt(v);
  // The unbiased exponent of v in 1..2 form, and the mantissa with the exponent of 0.5.
  const V e0 = ToFloat(ShiftRight<23>(bits) + -127);
  const V m = AsFloat((bits & 0x007FFFFF) + 0x3F000000);
  const auto high = m > 0.70710677f;
  const V t = Select(high, m - 1.0f, m + m - 1.0f);
  const V e = Select(high, e0 + 1.0f, e0);
  const V z = t * t;
  V p = 0.070376836f;
  p = Fma(p, t, -0.1151461f);
  p = Fma(p, t, 0.116769984f);
  p = Fma(p, t, -0.12420141f);
  p = Fma(p, t, 0.14249323f);
  p = Fma(p, t, -0.16668057f);
  p = Fma(p, t, 0.20000714f);
  p = Fma(p, t, -0.24999994f);
  p = Fma(p, t, 0.3333333f);
  V y = (t * z) * p;
  y = Fnma(e, 0.00021219444f, y);
  y = Fnma(z, 0.5f, y);
  const V value = Fma(e, 0.6933594f, t + y);
  const V nan = std::bit_cast<float>(0x7FC00000u);
  const V special = Select(Abs(v) < 1.17549435e-38f, V(-kInfinity),
                           Select(v < 0.0f, nan, v));
  return Select(!(v >= 1.17549435e-38f) || v == kInfinity, special, value);
}

// a^b as exp(b·log a).
template <typename V>
V PowApprox(V a, V b) {
  return ExpApprox(b * LogApprox(a));
}

// The shared range reduction of the sine and cosine: a = |x|, j = (trunc(a·4/π) + 1) with bit 0
// cleared, r = a - j·π/4 in three parts; and both polynomials on r. Where a·4/π overflows the
// octant the reduction means nothing: a finite a takes sine 0 and cosine 1 (j is then 0 in its
// low bits, so the sine is a signed zero and the cosine 1), an infinite one not a number.
template <typename V>
struct Octant {
  explicit Octant(V x) {
    const V a = Abs(x);
    const V octants = a * 1.2732395f;
    j = TruncToInt(octants) + 1;
    j = j & ~1;
    const V y = ToFloat(j);
    V r = Fnma(y, 0.78515625f, a);
    r = Fnma(y, 0.00024187565f, r);
    r = Fnma(y, 3.774895e-8f, r);
    const V z = r * r;
    cosine = Fma(z * z, Fma(z, Fma(z, 2.4433157e-5f, -0.0013887316f), 0.041666646f),
                 Fnma(z, 0.5f, 1.0f));
    sine = Fma(r * z, Fma(z, Fma(z, -0.00019515296f, 0.008332161f), -0.16666655f), r);
    const auto overflow = octants >= 2147483648.0f;
    const V none = a * 0.0f;  // 0, or not a number for an infinite a
    sine = Select(overflow, none, sine);
    cosine = Select(overflow, none + 1.0f, cosine);
  }
  decltype(TruncToInt(V())) j;
  V cosine;
  V sine;
};

// sin(x) for |x| <= π/2 (and a rounding beyond) by an odd polynomial of degree 9, within 2 ulps of
// the rounded sine there: no octant reduction, for callers whose argument cannot leave that range.
// Beyond it the result means nothing.
template <typename V>
V SinWithinHalfPi(V x) {
  const V z = x * x;
  V p = 2.63475636e-6f;
  p = Fma(p, z, -0.000198227397f);
  p = Fma(p, z, 0.0083332425f);
  p = Fma(p, z, -0.166666657f);
  return Fma(x * z, p, x);
}

template <typename V>
V CosApprox(V x) {
  const Octant<V> o(x);
  const V c = Select(HasBits(o.j, 2), o.sine, o.cosine);
  return Select(HasBits(o.j + 2, 4), ToggleSign(c), c);
}

template <typename V>
V SinApprox(V x) {
  const Octant<V> o(x);
  const V s = Select(HasBits(o.j, 2), o.cosine, o.sine);
  // The sign: bit 2 of j moved to the sign bit, exclusive-or the argument's sign.
  return AsFloat(AsInt(s) ^ ShiftLeft<29>(o.j & 4) ^ (AsInt(x) & kSignBit));
}
