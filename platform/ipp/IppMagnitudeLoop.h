#pragma once
// The magnitudes of interleaved (re, im) pairs, written once over a level's lanes: L gives F,
// kWidth, LoadPairs, Mul, Add, Sqrt and Store. A square root in lanes rounds as the library's
// does and the squares are two roundings and a sum at every level, so every level gives the
// same bits.

#include <cmath>

namespace ipp::detail {

template <class L>
void MagnitudeLoop(const float* src, float* dst, int len) noexcept {
  int i = 0;
  for (; i + L::kWidth <= len; i += L::kWidth) {
    typename L::F re, im;
    L::LoadPairs(src + 2 * i, re, im);
    L::Store(dst + i, L::Sqrt(L::Add(L::Mul(re, re), L::Mul(im, im))));
  }
  for (; i < len; ++i) {
    const float re = src[2 * i];
    const float im = src[2 * i + 1];
    dst[i] = std::sqrt(re * re + im * im);
  }
}

}  // namespace ipp::detail

namespace ipp::baseline {

void Magnitude(const float* src, float* dst, int len) noexcept;

}  // namespace ipp::baseline

namespace ipp::avx2 {

void Magnitude(const float* src, float* dst, int len) noexcept;

}  // namespace ipp::avx2
