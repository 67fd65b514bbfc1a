#pragma once
// Element-wise products, written once as plain loops that each level's build vectorises at its
// own width. A product is one rounding at every width, so every level gives the same bits. The
// loops are static: one inline definition shared between levels would leave the linker to keep
// either build, so the baseline could run the wide one.

namespace ipp::detail {

static inline void MulLoop(const float* __restrict src, float* __restrict srcDst,
                           int len) noexcept {
  for (int i = 0; i < len; ++i) srcDst[i] *= src[i];
}

// dst may be either source: each element is read before it is written.
static inline void MulLoop(const float* src1, const float* src2, float* dst, int len) noexcept {
  for (int i = 0; i < len; ++i) dst[i] = src1[i] * src2[i];
}

}  // namespace ipp::detail

namespace ipp::avx2 {

void Mul(const float* src, float* srcDst, int len) noexcept;
void Mul(const float* src1, const float* src2, float* dst, int len) noexcept;

}  // namespace ipp::avx2
