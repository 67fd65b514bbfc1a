#pragma once

#include "dsp/kernels/baseline/ZVecSse2.h"

// Element-wise formulas that exist in a single- and a double-precision kernel.
namespace detail::vec_baseline::formulas {

template <typename T>
void Frac(T* out, const T* in, int32_t n) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto x = L.Load(in + i);
    L.Store(out + i, x - Floor(x));
  });
}

// The upper limit first, the lower last: lo wins when lo > hi, and a value that is not a number
// becomes hi (or lo).
template <typename T>
void Clamp(T* out, const T* in, int32_t n, T lo, T hi) {
  ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, Max(Min(L.Load(in + i), hi), lo)); });
}

template <typename T>
void OffsetScale(T* out, const T* in, int32_t n, T offset, T scale) {
  ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, (L.Load(in + i) + offset) * scale); });
}

template <typename T>
void ScaleOffset(T* out, const T* in, int32_t n, T scale, T offset) {
  ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, L.Load(in + i) * scale + offset); });
}

template <typename T>
void Cube(T* out, const T* in, int32_t n) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto x = L.Load(in + i);
    L.Store(out + i, (x * x) * x);
  });
}

template <typename T>
void Pow4(T* out, const T* in, int32_t n) {
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto x = L.Load(in + i);
    L.Store(out + i, (x * x) * (x * x));
  });
}

}  // namespace detail::vec_baseline::formulas
