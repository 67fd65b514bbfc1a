#pragma once

// The power, staircase and square-wave segment kernels over a build's curve evaluations (see
// ZVecCurveShapes.h).

namespace {

// (1 - max(1 - ((x + shift)·scale)^e1, 0)^e2)·amp + offset in double, params {shift, scale,
// offset, amp, e1, e2}: the lanes raise with the build's vector power exp(b·ln a), the last
// n mod 4 elements with pow.
void PowerCurveEvalD(const double params[6], double* out, const double* in, int32_t n) {
  const double shift = params[0], scale = params[1], offset = params[2], amp = params[3];
  const double e1 = params[4], e2 = params[5];
  ForEachLaneD(n, [=](auto L, int32_t i) {
    if constexpr (kLanes<decltype(L)>) {
      using D = decltype(L.Load(in));
      const D u = ExpLanesD(D(e1) * LogLanesD((L.Load(in + i) + D(shift)) * D(scale)));
      const D v = Max(D(1.0) - u, D(0.0));
      const D w = ExpLanesD(D(e2) * LogLanesD(v));
      L.Store(out + i, Fma(D(1.0) - w, D(amp), D(offset)));
    } else {
      const double v = Max(1.0 - std::pow((in[i] + shift) * scale, e1), 0.0);
      out[i] = Fma(1.0 - std::pow(v, e2), amp, offset);
    }
  });
}

}  // namespace

void VecPowerCurve(const double* c, float* out, double start, double step, int32_t n) {
  BaselineArguments(out, n, start, step);
  PowerCurveEval(PowerCurveF(c), out, out, n);
}

void VecPowerCurveMix(const double* c, float* out, const float* in, int32_t n) {
  PowerCurveEval(PowerCurveF(c), out, in, n);
}

void VecPowerCurveMixD(const double* c, double* out, double start, double step, int32_t n) {
  BaselineArguments(out, n, start, step);
  PowerCurveEvalD(c, out, out, n);
}

void VecPowerCurveMixD2(const double* c, double* out, const double* in, int32_t n) {
  PowerCurveEvalD(c, out, in, n);
}

#define LOWDRIFT_VEC_WIDE_CURVE(RampName, ArrayName, T, Record, eval, arguments)          \
  void RampName(const double* c, T* out, double start, double step, int32_t n) {         \
    arguments(out, n, start, step);                                                      \
    eval(Record<T>(c), out, out, n);                                                     \
  }                                                                                      \
  void ArrayName(const double* c, T* out, const T* in, int32_t n) {                      \
    eval(Record<T>(c), out, in, n);                                                      \
  }

LOWDRIFT_VEC_WIDE_CURVE(VecQuantizeInPlace, VecQuantize, float, Staircase, StaircaseEval,
                        BaselineArguments)
LOWDRIFT_VEC_WIDE_CURVE(VecQuantizeInPlaceD, VecQuantizeD, double, Staircase, StaircaseEval,
                        BaselineArguments)
LOWDRIFT_VEC_WIDE_CURVE(VecSquareFromPhase, VecSquareFromPhaseArray, float, SquareWave,
                        SquareEval, PairedPositions)
LOWDRIFT_VEC_WIDE_CURVE(VecSquareFromPhaseD, VecSquareFromPhaseArrayD, double, SquareWave,
                        SquareEval, PairedPositions)
#undef LOWDRIFT_VEC_WIDE_CURVE
