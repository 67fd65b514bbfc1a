#pragma once
// The bodies behind ipp::MulComplex and ipp::AddProductComplex, one set per processor level;
// the public calls pick one set once. Every body gives the same bits: each product is two
// roundings (a product, then a sum or a difference), never a fused multiply-add.

namespace ipp::baseline {

void MulComplex(const float* src1, const float* src2, float* dst, int len) noexcept;
void AddProductComplex(const float* src1, const float* src2, float* srcDst, int len) noexcept;

}  // namespace ipp::baseline

namespace ipp::avx2 {

// Whether this processor and its OS run the AVX2 bodies.
bool Usable() noexcept;
void MulComplex(const float* src1, const float* src2, float* dst, int len) noexcept;
void AddProductComplex(const float* src1, const float* src2, float* srcDst, int len) noexcept;

}  // namespace ipp::avx2
