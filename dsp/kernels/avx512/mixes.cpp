#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

namespace detail::vec_avx512 {

// The two-destination kernels form each product once and write or add it to both arrays.
void VecScaleToPair(float* a, float* b, const float* in, int32_t n, float k) {
  ForEachVector(n, [=](auto L, int32_t i) {
    const F16 v = L.Load(in + i) * k;
    L.Store(a + i, v);
    L.Store(b + i, v);
  });
}

void VecAddScaledToPair(float* a, float* b, const float* in, int32_t n, float k) {
  ForEachVector(n, [=](auto L, int32_t i) {
    const F16 v = L.Load(in + i) * k;
    L.Store(a + i, L.Load(a + i) + v);
    L.Store(b + i, L.Load(b + i) + v);
  });
}

void VecMulToPair(float* a, float* b, const float* x, const float* y, int32_t n) {
  ForEachVector(n, [=](auto L, int32_t i) {
    const F16 v = L.Load(y + i) * L.Load(x + i);
    L.Store(a + i, v);
    L.Store(b + i, v);
  });
}

void VecAddMulToPair(float* a, float* b, const float* x, const float* y, int32_t n) {
  ForEachVector(n, [=](auto L, int32_t i) {
    const F16 v = L.Load(y + i) * L.Load(x + i);
    L.Store(a + i, L.Load(a + i) + v);
    L.Store(b + i, L.Load(b + i) + v);
  });
}

void VecMulMulConst(float* out, const float* x, const float* y, int32_t n, float k) {
  ForEachVector(n, [=](auto L, int32_t i) { L.Store(out + i, (L.Load(x + i) * k) * L.Load(y + i)); });
}

// out + y·(x·k), x·k rounded first.
void VecAddMulMulConst(float* out, const float* x, const float* y, int32_t n, float k) {
  ForEachVector(n, [=](auto L, int32_t i) {
    L.Store(out + i, Fma(L.Load(y + i), L.Load(x + i) * k, L.Load(out + i)));
  });
}

// y·ky + (x·kx), x·kx rounded first.
void VecLinComb(float* out, const float* x, const float* y, int32_t n, float kx, float ky) {
  ForEachVector(n, [=](auto L, int32_t i) {
    L.Store(out + i, Fma(L.Load(y + i), ky, L.Load(x + i) * kx));
  });
}

// in·kIn + (out·kOut), out·kOut rounded first.
void VecLinCombInPlace(float* out, const float* in, int32_t n, float kOut, float kIn) {
  ForEachVector(n, [=](auto L, int32_t i) {
    L.Store(out + i, Fma(L.Load(in + i), kIn, L.Load(out + i) * kOut));
  });
}

// wIn·in + (wOut·out), the second product rounded first.
void VecMulAdd2(float* out, const float* in, int32_t n, const float* wOut, const float* wIn) {
  ForEachVector(n, [=](auto L, int32_t i) {
    L.Store(out + i, Fma(L.Load(wIn + i), L.Load(in + i), L.Load(wOut + i) * L.Load(out + i)));
  });
}

// x + t·(y - x), y - x rounded first.
void VecLerp(float* out, const float* x, const float* y, int32_t n, const float* t) {
  ForEachVector(n, [=](auto L, int32_t i) {
    const F16 xi = L.Load(x + i);
    L.Store(out + i, Fma(L.Load(t + i), L.Load(y + i) - xi, xi));
  });
}

}  // namespace detail::vec_avx512
