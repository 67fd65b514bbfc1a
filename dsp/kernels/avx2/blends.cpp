#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"

namespace detail::vec_avx2 {

// The modulation kernels: a value a·b, or a signal in, applied to a block with a depth; four
// 8-lane groups per pass.
void VecAddConstProduct(float* out, int32_t n, float a, float b) {
  const float v = a * b;
  ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, L.Load(out + i) + v); });
}

void VecSubConstProduct(float* out, int32_t n, float a, float b) {
  const float v = a * b;
  ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, L.Load(out + i) - v); });
}

// Max and Min keep the element where the two are equal or the modulation is not a number. The
// blend x + (that - x)·k is not fused: where the modulation lies far from x the fused step
// departs from the rounded product by far more than an ulp of the result.
void VecFloorBlend(float* out, int32_t n, float a, float b) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(out + i);
    L.Store(out + i, (Max(decltype(x)(a), x) - x) * b + x);
  });
}

void VecCeilBlend(float* out, int32_t n, float a, float b) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(out + i);
    L.Store(out + i, (Min(decltype(x)(a), x) - x) * b + x);
  });
}

// x - k·(x - m·x), both steps fused.
void VecScaleAround(float* out, const float* in, int32_t n, float k) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(out + i);
    L.Store(out + i, Fnma(k, Fnma(L.Load(in + i), x, x), x));
  });
}

void VecSubScaled(float* out, const float* in, int32_t n, float k) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) {
    L.Store(out + i, Fnma(L.Load(in + i), k, L.Load(out + i)));
  });
}

void VecFloorBlend2(float* out, const float* in, int32_t n, float k) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(out + i);
    L.Store(out + i, (Max(L.Load(in + i), x) - x) * k + x);
  });
}

void VecCeilBlend2(float* out, const float* in, int32_t n, float k) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(out + i);
    L.Store(out + i, (Min(L.Load(in + i), x) - x) * k + x);
  });
}

}  // namespace detail::vec_avx2
