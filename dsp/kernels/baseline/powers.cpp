#include <cmath>

#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecSse2.h"

namespace detail::vec_baseline {

namespace {

// out = sum of the squares of k arrays: one and two arrays in one pass, more arrays as the
// square of the first (in place when out is in[0]) followed by one pass per further array.
template <typename Scale>
void SumOfSquares(float* out, const float* const* in, int32_t k, int32_t n, Scale scale) {
  const float* a = in[0];
  if (k == 1) {
    ForEachLane(n, [=](auto L, int32_t i) {
      const auto x = L.Load(a + i);
      L.Store(out + i, scale(x * x));
    });
    return;
  }
  if (k == 2) {
    const float* b = in[1];
    ForEachLane(n, [=](auto L, int32_t i) {
      const auto x = L.Load(a + i);
      const auto y = L.Load(b + i);
      L.Store(out + i, scale(y * y + x * x));
    });
    return;
  }
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto x = L.Load(a + i);
    L.Store(out + i, x * x);
  });
  for (int32_t j = 1; j < k; ++j) {
    const float* b = in[j];
    ForEachLane(n, [=](auto L, int32_t i) {
      const auto y = L.Load(b + i);
      L.Store(out + i, L.Load(out + i) + y * y);
    });
  }
}

}  // namespace

void VecPowerSpectrum(float* out, const float* const* in, int32_t k, int32_t n) {
  if (n <= 0 || k < 1) {
    return;
  }
  SumOfSquares(out, in, k, n, [](auto sum) { return sum; });
}

// Three or more arrays are scaled in a pass of their own, where a scale of exactly 1 leaves the
// sums as they are and a scale of exactly 0 writes zeros, infinite sums included.
void VecPowerSpectrumScaled(float* out, const float* const* in, int32_t k, int32_t n,
                            float scale) {
  if (n <= 0 || k < 1) {
    return;
  }
  if (k <= 2) {
    SumOfSquares(out, in, k, n, [=](auto sum) { return sum * scale; });
    return;
  }
  SumOfSquares(out, in, k, n, [](auto sum) { return sum; });
  if (scale == 0.0f) {
    ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, 0.0f); });
  } else if (scale != 1.0f) {
    ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, L.Load(out + i) * scale); });
  }
}

// Groups of four use the reciprocal-square-root estimate refined by one Newton step, and give 0
// for anything that is not a positive normal number; the remainder uses the exact root, so a
// positive subnormal gives 0 in a group and its root in the remainder.
void VecSqrtPositive(float* out, const float* in, int32_t n) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const F4 a = Group::Load(in + i);
    const F4 r = RsqrtEstimate(a);
    const F4 ar = a * r;
    const F4 root = (ar * r - 3.0f) * (ar * -0.5f);
    Group::Store(out + i, Select(a >= 1.17549435e-38f, root, 0.0f));
  }
  for (; i < n; ++i) {
    out[i] = in[i] > 0.0f ? std::sqrt(in[i]) : 0.0f;
  }
}

void VecAddInPlace(float* out, const float* in, int32_t n) {
  ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, L.Load(out + i) + L.Load(in + i)); });
}

void VecAccumulateToDouble(double* out, const float* in, int32_t n) {
  ForEachLane(n, [=](auto L, int32_t i) {
    L.Store(out + i, L.Load(out + i) + ToDouble(L.Load(in + i)));
  });
}

// Mid/side with halving; VecSumDifference with x = mid and y = side decodes without halving.
void VecMidSideHalf(float* mid, float* side, const float* l, const float* r, int32_t n) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto li = L.Load(l + i);
    const auto ri = L.Load(r + i);
    L.Store(mid + i, (ri + li) * 0.5f);
    L.Store(side + i, (li - ri) * 0.5f);
  });
}

void VecSumDifference(float* sum, float* diff, const float* x, const float* y, int32_t n) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto xi = L.Load(x + i);
    const auto yi = L.Load(y + i);
    L.Store(sum + i, yi + xi);
    L.Store(diff + i, xi - yi);
  });
}

}  // namespace detail::vec_baseline
