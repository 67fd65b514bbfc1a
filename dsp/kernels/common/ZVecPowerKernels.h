#pragma once

// The channel power, square-root, sum and mid/side kernels, written once over a build's lanes
// (the baseline's included: its multiply-adds round twice, see ZVecSse2.h) and included inside
// that build's namespace by its powers.cpp.

namespace {

// out = the sum of the squares of k arrays, then scale(sum). Two arrays: b·b + (a·a) with the
// outer square fused, in blocks unless the level's blocks read ahead (kBlockReadAhead) and n is
// shorter than that or out starts within that many elements after either array (so in place),
// then one at a time. One array: a·a. More arrays:
// the square of the first (in place when out is in[0]), then one pass per further array adding
// its square, each rounded separately.
template <typename Scale>
void SumOfSquares(float* out, const float* const* in, int32_t k, int32_t n, Scale scale) {
  const float* a = in[0];
  if (k == 1) {
    ForEachBlock<32>(n, [=](auto L, int32_t i) {
      const auto x = L.Load(a + i);
      L.Store(out + i, scale(x * x));
    });
    return;
  }
  if (k == 2) {
    const float* b = in[1];
    const auto body = [=](auto L, int32_t i) {
      const auto x = L.Load(a + i);
      const auto y = L.Load(b + i);
      L.Store(out + i, scale(Fma(y, y, x * x)));
    };
    constexpr int32_t kAhead = kBlockReadAhead<32>;
    bool blocks = true;
    if constexpr (kAhead > 0) {
      const auto distance = [out](const float* part) {
        return reinterpret_cast<uintptr_t>(out) - reinterpret_cast<uintptr_t>(part);
      };
      constexpr uintptr_t kAheadBytes = kAhead * sizeof(float);
      blocks = n >= kAhead && distance(a) >= kAheadBytes && distance(b) >= kAheadBytes;
    }
    if (blocks) {
      ForEachBlock<32>(n, body);
    } else {
      for (int32_t i = 0; i < n; ++i) {
        body(One{}, i);
      }
    }
    return;
  }
  ForEachBlock<32>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(a + i);
    L.Store(out + i, x * x);
  });
  for (int32_t j = 1; j < k; ++j) {
    const float* b = in[j];
    ForEachBlock<32>(n, [=](auto L, int32_t i) {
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
    ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, typename decltype(L)::F(0.0f)); });
  } else if (scale != 1.0f) {
    ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, L.Load(out + i) * scale); });
  }
}

// The lanes use the reciprocal-square-root estimate r refined once, c = x·r and
// (c·-0.5)·(c·r - 3), and give 0 for anything that is not a positive normal number; the
// remainder uses the exact root, so a positive subnormal gives 0 in a lane and its root there.
void VecSqrtPositive(float* out, const float* in, int32_t n) {
  ForEachBlock<8>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(in + i);
    if constexpr (kLanes<decltype(L)>) {
      const auto r = RsqrtEstimate(x);
      const auto c = x * r;
      const auto root = (c * -0.5f) * Fma(c, r, decltype(x)(-3.0f));
      L.Store(out + i, Select(x >= 1.17549435e-38f, root, decltype(x)(0.0f)));
    } else {
      L.Store(out + i, x > 0.0f ? sqrtf(x) : 0.0f);
    }
  });
}

void VecAddInPlace(float* out, const float* in, int32_t n) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, L.Load(out + i) + L.Load(in + i)); });
}

// Mid/side with halving; VecSumDifference with x = mid and y = side decodes without halving.
void VecMidSideHalf(float* mid, float* side, const float* l, const float* r, int32_t n) {
  ForEachBlock<16>(n, [=](auto L, int32_t i) {
    const auto a = L.Load(l + i);
    const auto b = L.Load(r + i);
    L.Store(mid + i, (b + a) * 0.5f);
    L.Store(side + i, (a - b) * 0.5f);
  });
}

void VecSumDifference(float* sum, float* diff, const float* x, const float* y, int32_t n) {
  ForEachBlock<16>(n, [=](auto L, int32_t i) {
    const auto a = L.Load(x + i);
    const auto b = L.Load(y + i);
    L.Store(sum + i, b + a);
    L.Store(diff + i, a - b);
  });
}
