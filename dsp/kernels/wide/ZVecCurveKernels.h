#pragma once

// The power, staircase and square-wave segment kernels over a build's curve evaluations (see
// ZVecCurveShapes.h).

void VecPowerCurve(const double* c, float* out, double start, double step, int32_t n) {
  CurveArguments(out, n, start, step);
  PowerCurveEval(PowerCurveF(c), out, out, n);
}

void VecPowerCurveMix(const double* c, float* out, const float* in, int32_t n) {
  PowerCurveEval(PowerCurveF(c), out, in, n);
}

void VecPowerCurveMixD(const double* c, double* out, double start, double step, int32_t n) {
  CurveArguments(out, n, start, step);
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
                        CurveArguments)
LOWDRIFT_VEC_WIDE_CURVE(VecQuantizeInPlaceD, VecQuantizeD, double, Staircase, StaircaseEval,
                        CurveArguments)
LOWDRIFT_VEC_WIDE_CURVE(VecSquareFromPhase, VecSquareFromPhaseArray, float, SquareWave,
                        SquareEval, SquareArguments)
LOWDRIFT_VEC_WIDE_CURVE(VecSquareFromPhaseD, VecSquareFromPhaseArrayD, double, SquareWave,
                        SquareEval, SquareArguments)
#undef LOWDRIFT_VEC_WIDE_CURVE
