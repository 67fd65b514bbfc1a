#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecSse2.h"

namespace detail::vec_baseline {

void VecSwap(float* a, float* b, int32_t n) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto x = L.Load(a + i);
    L.Store(a + i, L.Load(b + i));
    L.Store(b + i, x);
  });
}

// The gain starts at exactly 1 and is multiplied by x after every element, in double.
void VecGeometricGain(float* out, const float* in, int32_t n, double x) {
  double g = 1.0;
  for (int32_t i = 0; i < n; ++i) {
    out[i] = static_cast<float>(static_cast<double>(in[i]) * g);
    g *= x;
  }
}

// The modulation kernels: a value a·b, or a signal in, applied to a block with a depth.
void VecAddConstProduct(float* out, int32_t n, float a, float b) {
  const float v = a * b;
  ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, L.Load(out + i) + v); });
}

void VecSubConstProduct(float* out, int32_t n, float a, float b) {
  const float v = a * b;
  ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, L.Load(out + i) - v); });
}

// The blends move each element towards the larger (floor) or smaller (ceiling) of itself and
// the modulation by the depth. The strict comparison keeps the element where the two are equal
// or the modulation is not a number.
void VecFloorBlend(float* out, int32_t n, float a, float b) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto x = L.Load(out + i);
    L.Store(out + i, (Select(a > x, a, x) - x) * b + x);
  });
}

void VecCeilBlend(float* out, int32_t n, float a, float b) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto x = L.Load(out + i);
    L.Store(out + i, (Select(a < x, a, x) - x) * b + x);
  });
}

void VecScaleAround(float* out, const float* in, int32_t n, float k) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto d = L.Load(out + i);
    L.Store(out + i, (L.Load(in + i) * d - d) * k + d);
  });
}

// The same formula as VecAddScaled, in its own slot for the modulation callers.
void VecAddScaled3(float* out, const float* in, int32_t n, float k) { VecAddScaled(out, in, n, k); }

void VecSubScaled(float* out, const float* in, int32_t n, float k) {
  ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, L.Load(out + i) - L.Load(in + i) * k); });
}

void VecFloorBlend2(float* out, const float* in, int32_t n, float k) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto d = L.Load(out + i);
    const auto s = L.Load(in + i);
    L.Store(out + i, (Select(s > d, s, d) - d) * k + d);
  });
}

void VecCeilBlend2(float* out, const float* in, int32_t n, float k) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto d = L.Load(out + i);
    const auto s = L.Load(in + i);
    L.Store(out + i, (Select(s < d, s, d) - d) * k + d);
  });
}

}  // namespace detail::vec_baseline
