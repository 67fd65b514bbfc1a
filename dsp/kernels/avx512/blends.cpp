#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

namespace detail::vec_avx512 {

// The modulation kernels: a value a·b, or a signal in, applied to a block with a depth.
void VecAddConstProduct(float* out, int32_t n, float a, float b) {
  const float v = a * b;
  ForEachVector(n, [=](auto L, int32_t i) { L.Store(out + i, L.Load(out + i) + v); });
}

void VecSubConstProduct(float* out, int32_t n, float a, float b) {
  const float v = a * b;
  ForEachVector(n, [=](auto L, int32_t i) { L.Store(out + i, L.Load(out + i) - v); });
}

// Max and Min keep the element where the two are equal or the modulation is not a number, as
// the other builds do. The blend x + (that - x)·k is not fused: where the modulation lies far
// from x the fused step departs from the rounded product by far more than an ulp of the result.
template <typename Pick>
void BlendTowards(float* out, const float* in, int32_t n, float level, float k, Pick pick) {
  ForEachVector(n, [=](auto L, int32_t i) {
    const F16 x = L.Load(out + i);
    const F16 m = in != nullptr ? L.Load(in + i) : F16(level);
    L.Store(out + i, (pick(m, x) - x) * k + x);
  });
}

constexpr auto kMaxOf = [](F16 a, F16 b) { return Max(a, b); };
constexpr auto kMinOf = [](F16 a, F16 b) { return Min(a, b); };

void VecFloorBlend(float* out, int32_t n, float a, float b) {
  BlendTowards(out, nullptr, n, a, b, kMaxOf);
}

void VecCeilBlend(float* out, int32_t n, float a, float b) {
  BlendTowards(out, nullptr, n, a, b, kMinOf);
}

void VecFloorBlend2(float* out, const float* in, int32_t n, float k) {
  BlendTowards(out, in, n, 0.0f, k, kMaxOf);
}

void VecCeilBlend2(float* out, const float* in, int32_t n, float k) {
  BlendTowards(out, in, n, 0.0f, k, kMinOf);
}

// x - k·(x - m·x), both steps fused.
void VecScaleAround(float* out, const float* in, int32_t n, float k) {
  ForEachVector(n, [=](auto L, int32_t i) {
    const F16 x = L.Load(out + i);
    L.Store(out + i, Fnma(F16(k), Fnma(L.Load(in + i), x, x), x));
  });
}

void VecSubScaled(float* out, const float* in, int32_t n, float k) {
  ForEachVector(n, [=](auto L, int32_t i) { L.Store(out + i, Fnma(L.Load(in + i), k, L.Load(out + i))); });
}

}  // namespace detail::vec_avx512
