#pragma once

// The double sine kernels over a build's double-lane sine SineLanesD, included inside that
// build's namespace at the end of its periodic.cpp.

namespace {

// sin((x - origin)·rate - π/2)·amp + offset, both steps fused, params {origin, rate, offset,
// amp}: the lanes with the build's sine, the last n mod 4 elements with sin.
void SineEvalD(const double params[4], double* out, const double* in, int32_t n) {
  const double origin = params[0], rate = params[1], offset = params[2], amp = params[3];
  ForEachLaneD(n, [=](auto L, int32_t i) {
    if constexpr (kLanes<decltype(L)>) {
      using D = decltype(L.Load(in));
      const D t = Fma(L.Load(in + i) - D(origin), D(rate), D(-1.5707963267948966));
      L.Store(out + i, Fma(SineLanesD(t), D(amp), D(offset)));
    } else {
      out[i] = Fma(std::sin(Fma(in[i] - origin, rate, -1.5707963267948966)), amp, offset);
    }
  });
}

}  // namespace

void VecSineD2(const double* c, double* out, const double* in, int32_t n) {
  const double params[4] = {c[1], c[5], c[2], c[3]};
  SineEvalD(params, out, in, n);
}

// Arguments filled first, then the sine in place.
void VecSineD(const double* c, double* out, double start, double step, int32_t n) {
  CurveArguments(out, n, start, step, VecRampD);
  VecSineD2(c, out, out, n);
}
