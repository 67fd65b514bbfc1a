#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecSse2.h"

namespace detail::vec_baseline {

// The two-destination kernels form each product once and write or add it to both arrays.
void VecScaleToPair(float* a, float* b, const float* in, int32_t n, float k) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto v = L.Load(in + i) * k;
    L.Store(a + i, v);
    L.Store(b + i, v);
  });
}

void VecAddScaledToPair(float* a, float* b, const float* in, int32_t n, float k) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto v = L.Load(in + i) * k;
    L.Store(a + i, L.Load(a + i) + v);
    L.Store(b + i, L.Load(b + i) + v);
  });
}

void VecMulToPair(float* a, float* b, const float* x, const float* y, int32_t n) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto v = L.Load(y + i) * L.Load(x + i);
    L.Store(a + i, v);
    L.Store(b + i, v);
  });
}

void VecAddMulToPair(float* a, float* b, const float* x, const float* y, int32_t n) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto v = L.Load(y + i) * L.Load(x + i);
    L.Store(a + i, L.Load(a + i) + v);
    L.Store(b + i, L.Load(b + i) + v);
  });
}

void VecMulMulConst(float* out, const float* x, const float* y, int32_t n, float k) {
  ForEachLane(n, [=](auto L, int32_t i) {
    L.Store(out + i, (L.Load(x + i) * k) * L.Load(y + i));
  });
}

void VecAddMulMulConst(float* out, const float* x, const float* y, int32_t n, float k) {
  ForEachLane(n, [=](auto L, int32_t i) {
    L.Store(out + i, (L.Load(x + i) * k) * L.Load(y + i) + L.Load(out + i));
  });
}

void VecLinComb(float* out, const float* x, const float* y, int32_t n, float kx, float ky) {
  ForEachLane(n, [=](auto L, int32_t i) {
    L.Store(out + i, L.Load(y + i) * ky + L.Load(x + i) * kx);
  });
}

void VecLinCombInPlace(float* out, const float* in, int32_t n, float kOut, float kIn) {
  ForEachLane(n, [=](auto L, int32_t i) {
    L.Store(out + i, L.Load(in + i) * kIn + L.Load(out + i) * kOut);
  });
}

void VecMulAdd2(float* out, const float* in, int32_t n, const float* wOut, const float* wIn) {
  ForEachLane(n, [=](auto L, int32_t i) {
    L.Store(out + i, L.Load(wIn + i) * L.Load(in + i) + L.Load(wOut + i) * L.Load(out + i));
  });
}

void VecLerp(float* out, const float* x, const float* y, int32_t n, const float* t) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto xi = L.Load(x + i);
    L.Store(out + i, (L.Load(y + i) - xi) * L.Load(t + i) + xi);
  });
}

}  // namespace detail::vec_baseline
