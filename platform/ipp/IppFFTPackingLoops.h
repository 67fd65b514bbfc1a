#pragma once
// The packing steps between a real FFT of N = 2M points and the complex FFT of its M pairs
// z[m] = x[2m] + i x[2m + 1], shared by every processor level's body. Level is each level's own
// type, so every level instantiates its own copy, compiled with that level's flags only. A
// vector body takes the pairs in the same operations, one rounding each, so every level gives
// the same bits.
//
// With Z the complex spectrum, the spectra of the even and the odd samples are
// E[k] = (Z[k] + conj Z[M-k]) / 2 and O[k] = -i (Z[k] - conj Z[M-k]) / 2, and the real spectrum
// is X[k] = E[k] + W^k O[k], X[M-k] = conj(E[k] - W^k O[k]), W = exp(-2 pi i / N). The twiddles
// hold U^k = -i W^k for k = 0 .. M/2 as (re, im) pairs: with D = Z[k] - conj Z[M-k], 2O is -i D,
// so 2 W^k O is one complex product U^k D, and so is the merge's i conj(W^k) D = conj(U^k) D.
// Against W^k itself this spares the vector bodies a lane swap and a sign flip each way; the
// table holds W^k's own values, swapped and one negated, so the products keep their bits (but
// for the sign of a zero).

namespace ipp::detail {

// dst and src never overlap.
template <class Level, typename T>
void ScaledCopyLoop(const T* __restrict src, T* __restrict dst, int count, T scale) noexcept {
  for (int i = 0; i < count; ++i) dst[i] = src[i] * scale;
}

// Bins k and j = M - k of the real spectrum into perm, from z; perm may be z itself: both pairs
// are read before either is written.
template <typename T>
inline void SplitPair(const T* z, T* perm, const T* __restrict w, int k, int j) noexcept {
  const T ar = z[2 * k], ai = z[2 * k + 1], br = z[2 * j], bi = z[2 * j + 1];
  const T er = ar + br, ei = ai - bi;  // 2E
  const T dr = ar - br, di = ai + bi;  // D
  const T ur = w[2 * k], ui = w[2 * k + 1];
  const T tr = ur * dr - ui * di, ti = ur * di + ui * dr;  // 2 W^k O
  perm[2 * k] = T(0.5) * (er + tr);
  perm[2 * k + 1] = T(0.5) * (ei + ti);
  perm[2 * j] = T(0.5) * (er - tr);
  perm[2 * j + 1] = T(0.5) * (ti - ei);
}

// The pairs k .. j of the step back, from perm into z, scaled: 2E = X[k] + conj X[M-k] and
// 2iO = conj(U^k) (X[k] - conj X[M-k]) give Z[k] = 2E + 2iO and Z[M-k] = conj(2E - 2iO), which
// is twice the pairs' spectrum: the complex inverse then gives N x, as a real inverse does.
template <typename T>
inline void MergePair(const T* __restrict perm, T* __restrict z, const T* __restrict w, int k,
                      int j, T scale) noexcept {
  const T ar = perm[2 * k], ai = perm[2 * k + 1], br = perm[2 * j], bi = perm[2 * j + 1];
  const T er = ar + br, ei = ai - bi;
  const T dr = ar - br, di = ai + bi;
  const T ur = w[2 * k], ui = w[2 * k + 1];
  const T qr = ur * dr + ui * di, qi = ur * di - ui * dr;  // 2iO
  z[2 * k] = (er + qr) * scale;
  z[2 * k + 1] = (ei + qi) * scale;
  z[2 * j] = (er - qr) * scale;
  z[2 * j + 1] = (qi - ei) * scale;
}

// The real spectrum of N = 2M points in the Perm form from the complex spectrum z of its pairs,
// in place when perm is z: each step reads the pairs it writes and no others. With M / 2 whole,
// the middle bin k = j = M / 2 is written twice with the same values: its twiddle U is exactly -1.
template <class Level, typename T>
void SplitLoop(const T* z, T* perm, const T* __restrict w, int m) noexcept {
  const T z0 = z[0], z1 = z[1];
  perm[0] = z0 + z1;
  perm[1] = z0 - z1;
  for (int k = 1, j = m - 1; k <= j; ++k, --j) SplitPair(z, perm, w, k, j);
}

// SplitLoop undone, times scale: the spectrum of the pairs (twice over) from the Perm form.
template <class Level, typename T>
void MergeLoop(const T* __restrict perm, T* __restrict z, const T* __restrict w, int m,
               T scale) noexcept {
  z[0] = (perm[0] + perm[1]) * scale;
  z[1] = (perm[0] - perm[1]) * scale;
  for (int k = 1, j = m - 1; k <= j; ++k, --j) MergePair(perm, z, w, k, j, scale);
}

}  // namespace ipp::detail
