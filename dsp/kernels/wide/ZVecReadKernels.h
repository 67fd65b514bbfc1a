#pragma once

// The fractional-position reads. Every read index is clamped to the source's first and last
// sample, so that no position (negative, beyond the end or not a number) reads outside it; an
// empty source reads zeros.
// Written once over a wide build's lanes (with its ClampIndex and LoadIndices) and included
// inside that build's namespace by its reads.cpp.

namespace {

inline int32_t ClampIndex(int64_t k, int32_t last) {
  return static_cast<int32_t>(k < 0 ? 0 : (k > last ? last : k));
}

// src[k + offset], clamped.
template <typename K>
auto ReadAt(const float* src, int32_t last, K k, int32_t offset) {
  if constexpr (std::is_same_v<K, int32_t>) {
    return src[ClampIndex(int64_t{k} + offset, last)];
  } else {
    // k brought near the source first, so that adding the offset cannot wrap around.
    return Gather(src, ClampIndex(ClampIndex(k, -2, last + 2) + offset, 0, last));
  }
}

// Catmull-Rom through q0 .. q3 at fraction t: in the lanes every product-and-sum fused,
// q1 + t·(A + t·(C·(t/2) + B)); one at a time the halving after the t³ and t² terms combine.
template <typename V>
V CatmullRom(V q0, V q1, V q2, V q3, V t) {
  if constexpr (std::is_same_v<V, float>) {
    return ((q2 * 2.0f + q0 + (q1 * -5.0f - q3 + (q3 - q0 + (q1 - q2) * 3.0f) * t) * 0.5f) * t +
            (q2 - q0) * 0.5f) * t + q1;
  } else {
    const V a = (q2 - q0) * 0.5f;
    const V b = Fma(V(-0.5f), Fma(V(5.0f), q1, q3), Fma(V(2.0f), q2, q0));
    const V c = Fma(V(3.0f), q1 - q2, q3 - q0);
    return Fma(t, Fma(t, Fma(c, t * 0.5f, b), a), q1);
  }
}

template <typename V, typename K>
V CubicOf(const float* src, int32_t last, K k, V t) {
  return CatmullRom(V(ReadAt(src, last, k, -1)), V(ReadAt(src, last, k, 0)),
                    V(ReadAt(src, last, k, 1)), V(ReadAt(src, last, k, 2)), t);
}

// Whether the whole positions first .. first + span are consecutive and their taps lie inside the
// source, in 64-bit arithmetic: hostile positions sit anywhere in the 32-bit range.
inline bool ContiguousInside(int32_t first, int32_t lastOfSpan, int32_t span, int32_t last) {
  return int64_t{lastOfSpan} - first == span && first >= 1 && int64_t{first} + span + 2 <= last;
}

// Zeros for an empty source.
bool ZeroWhenEmpty(float* out, int32_t n, int32_t srcLen) {
  if (srcLen > 0) {
    return false;
  }
  if (n > 0) {
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

void VecReadLinear(float* out, int32_t n, const float* src, int32_t srcLen, const float* p) {
  if (ZeroWhenEmpty(out, n, srcLen)) {
    return;
  }
  const int32_t last = srcLen - 1;
  ForEachLane<2>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(p + i);
    const auto k = TruncToInt(x);
    const decltype(x) t = x - ToFloat(k);
    const decltype(x) s0 = ReadAt(src, last, k, 0);
    const decltype(x) s1 = ReadAt(src, last, k, 1);
    L.Store(out + i, Fma(t, s1 - s0, s0));
  });
}

void VecReadCubic(float* out, int32_t n, const float* src, int32_t srcLen, const float* p,
                  bool /*hint*/) {
  if (ZeroWhenEmpty(out, n, srcLen)) {
    return;
  }
  const int32_t last = srcLen - 1;
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto x = L.Load(p + i);
    const auto k = TruncToInt(x);
    L.Store(out + i, CubicOf(src, last, k, decltype(x)(x - ToFloat(k))));
  });
}

// Positions made a block of 1024 at a time on the stack (the same positions and the same stop as
// one list); passes whose integer parts are consecutive and lie inside the source
// load their points as contiguous vectors.
void VecReadCubicPhase32(float* out, int32_t n, const float* src, int32_t srcLen, double start,
                         double step) {
  constexpr int32_t kBlock = 1024;
  alignas(32) int64_t pos[kBlock];
  alignas(32) int32_t whole[kBlock];
  alignas(32) float fraction[kBlock];
  const int32_t last = srcLen - 1;
  int64_t position = TruncToInt64(start * 0x1p32);
  const int64_t step64 = TruncToInt64(step * 0x1p32);
  const int64_t limit = TruncToInt64(srcLen * 0x1p32);
  int32_t done = 0;
  while (done < n && srcLen > 0) {
    const int32_t length = Min(kBlock, n - done);
    int32_t valid = 0;
    position = detail::vec_baseline::VecFixedPositions(pos, length, position, step64, limit, &valid);
    for (int32_t i = 0; i < valid; ++i) {
      whole[i] = static_cast<int32_t>(pos[i] >> 32);
      fraction[i] = static_cast<float>(static_cast<double>(static_cast<uint32_t>(pos[i])) * 0x1p-32);
    }
    float* o = out + done;
    ForEachLane(valid, [&](auto L, int32_t i) {
      using V = typename decltype(L)::F;
      const V t = L.Load(fraction + i);
      const int32_t first = whole[i];
      if constexpr (kLanes<decltype(L)>) {
        const int32_t span = L.Count() - 1;
        if (ContiguousInside(first, whole[i + span], span, last)) {
          const float* q = src + first;
          L.Store(o + i, CatmullRom(L.Load(q - 1), L.Load(q), L.Load(q + 1), L.Load(q + 2), t));
          return;
        }
        L.Store(o + i, CubicOf(src, last, LoadIndices(L, whole + i), t));
      } else {
        L.Store(o + i, CubicOf(src, last, first, t));
      }
    });
    done += valid;
    if (valid < length) {
      break;
    }
  }
  if (done < n) {
    std::memset(out + done, 0, sizeof(float) * static_cast<size_t>(n - done));
  }
}
