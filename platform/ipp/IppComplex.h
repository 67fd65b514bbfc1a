#pragma once
// Products of complex vectors of the signal-processing layer. Vectors are interleaved
// (re, im) pairs of floats; len counts pairs. The destination may be one of the sources for
// MulComplex; for AddProductComplex it must not overlap either source.

namespace ipp {

// dst[k] = src1[k] * src2[k]
void MulComplex(const float* src1, const float* src2, float* dst, int len) noexcept;
// srcDst[k] += src1[k] * src2[k]
void AddProductComplex(const float* src1, const float* src2, float* srcDst, int len) noexcept;

}  // namespace ipp
