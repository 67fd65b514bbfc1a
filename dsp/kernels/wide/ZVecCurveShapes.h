#pragma once

// The power, staircase and square-wave segment kernels. The float kernels round the record
// entries they read to float once per call; the ramp forms first write their arguments into out
// and then evaluate in place.
// Written once over a wide build's lanes and vector math: this header the shared formulas, and
// ZVecCurveKernels.h the kernels, included inside the build's namespace by its curves.cpp around
// the build's double-lane logarithm and exponential, double staircase and square waves.

#include "dsp/kernels/wide/ZVecCurveArguments.h"

namespace {

// (1 - max(1 - ((x + shift)·scale)^e1, 0)^e2)·amp + offset, the last step fused; the lanes
// raise with the vector power, the last elements with powf.
struct PowerCurveF {
  explicit PowerCurveF(const double* c)
      : shift(static_cast<float>(c[0])), scale(static_cast<float>(c[1])),
        offset(static_cast<float>(c[2])), amp(static_cast<float>(c[3])),
        e1(static_cast<float>(c[4])), e2(static_cast<float>(c[5])) {}

  template <typename V>
  V operator()(V x) const {
    const auto power = [](V a, V b) {
      if constexpr (std::is_same_v<V, float>) {
        return std::pow(a, b);
      } else {
        return PowApprox(a, b);
      }
    };
    const V inner = Max(V(1.0f) - power((x + shift) * scale, V(e1)), V(0.0f));
    return Fma(V(1.0f) - power(inner, V(e2)), V(amp), V(offset));
  }

  float shift, scale, offset, amp, e1, e2;
};

void PowerCurveEval(const PowerCurveF& f, float* out, const float* in, int32_t n) {
  ForEachLane(n, [&](auto L, int32_t i) { L.Store(out + i, f(L.Load(in + i))); });
}

// The core of ln: x - x²/2 + x³·P(x)/Q(x) + e·ln 2 in two parts, for the reduced x and the
// exponent e, in double lanes.
template <typename D>
D LogOfReduced(D x, D e) {
  D p = 1.01875663804580931796e-4;
  for (const double k : {4.97494994976747001425e-1, 4.70579119878881725854, 1.44989225341610930846e1,
                         1.79368678507819816313e1, 7.70838733755885391666}) {
    p = Fma(p, x, D(k));
  }
  D q = x + D(1.12873587189167450590e1);
  for (const double k : {4.52279145837532221105e1, 8.29875266912776603211e1, 7.11544750618563894466e1,
                         2.31251620126765340583e1}) {
    q = Fma(q, x, D(k));
  }
  const D z = x * x;
  D y = (x * z) * (p / q);
  y = Fma(e, D(-2.121944400546905827679e-4), y);
  y = Fma(z, D(-0.5), y);
  return Fma(e, D(0.693359375), x + y);
}

// The core of e^t before the scaling by 2^k: r = t - k·ln 2 in two parts, the Taylor polynomial
// through r¹³ less its constant term, in double lanes.
template <typename D>
D ExpOfReduced(D k, D t) {
  D r = Fma(k, D(-0.693145751953125), t);
  r = Fma(k, D(-1.42860682030941723212e-6), r);
  double factorial = 6227020800.0;  // 13!
  D p = 1.0 / factorial;
  for (int j = 12; j >= 2; --j) {
    factorial /= j + 1;
    p = Fma(p, r, D(1.0 / factorial));
  }
  return Fma(r * r, p, r);
}

// base + step·trunc((x - origin)·rate), the quotient truncated to a signed 32-bit integer in the
// lanes and in floating point one at a time.
template <typename T>
struct Staircase {
  explicit Staircase(const double* c)
      : origin(static_cast<T>(c[1])), base(static_cast<T>(c[2])), rate(static_cast<T>(c[4])),
        step(static_cast<T>(c[5])) {}
  T origin, base, rate, step;
};

void StaircaseEval(const Staircase<float>& s, float* out, const float* in, int32_t n) {
  ForEachLane<4>(n, [&](auto L, int32_t i) {
    const auto q = (L.Load(in + i) - s.origin) * s.rate;
    if constexpr (kLanes<decltype(L)>) {
      L.Store(out + i, Fma(ToFloat(TruncToInt(q)), s.step, decltype(q)(s.base)));
    } else {
      L.Store(out + i, Fma(std::trunc(q), s.step, s.base));
    }
  });
}

// Level 1 where trunc((x - origin)·rate), a signed 32-bit integer, is odd, else level 0.
template <typename T>
struct SquareWave {
  explicit SquareWave(const double* c)
      : origin(static_cast<T>(c[1])), level0(static_cast<T>(c[2])), level1(static_cast<T>(c[3])),
        rate(static_cast<T>(c[5])) {}
  T origin, level0, level1, rate;
};

// The power curve's and the staircase's arguments are the baseline ramp's to the bit: at a stair
// edge, or near the end of a steep segment, a position's last-place rounding would move the value
// by a whole step or far beyond what the lanes may differ by.
void BaselineArguments(float* out, int32_t n, double start, double step) {
  CurveArguments(out, n, start, step, vec_baseline::VecLinearRamp);
}

void BaselineArguments(double* out, int32_t n, double start, double step) {
  CurveArguments(out, n, start, step, vec_baseline::VecRampD);
}

}  // namespace

#include "dsp/kernels/common/ZVecPairedPositions.h"
