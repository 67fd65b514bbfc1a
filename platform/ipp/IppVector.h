#pragma once
// Vector operations of the signal-processing layer. Lengths are element counts; a length of 0
// or less touches nothing. Source and destination may be the same array where an operation
// works in place; otherwise they must not overlap, except for Move.

namespace ipp {

void Copy(const float* src, float* dst, int len) noexcept;
void Copy(const double* src, double* dst, int len) noexcept;
// Copy between arrays that may overlap.
void Move(const float* src, float* dst, int len) noexcept;
void Set(float value, float* dst, int len) noexcept;
void Zero(float* dst, int len) noexcept;
void Zero(double* dst, int len) noexcept;

// srcDst[i] *= value
void MulC(float value, float* srcDst, int len) noexcept;
void MulC(double value, double* srcDst, int len) noexcept;
// dst[i] = src[i] * value
void MulC(const float* src, float value, float* dst, int len) noexcept;
// srcDst[i] *= src[i]
void Mul(const float* src, float* srcDst, int len) noexcept;
// dst[i] = src1[i] * src2[i]
void Mul(const float* src1, const float* src2, float* dst, int len) noexcept;
// srcDst[i] += src[i]
void Add(const float* src, float* srcDst, int len) noexcept;
// srcDst[i] = srcDst[i]^2
void Sqr(float* srcDst, int len) noexcept;
// srcDst[i] = e^srcDst[i], in single precision
void Exp(float* srcDst, int len) noexcept;

// Sum and dot product, accumulated in double so that long windows sum accurately.
float Sum(const float* src, int len) noexcept;
float DotProduct(const float* src1, const float* src2, int len) noexcept;
// Largest value and the index of its first occurrence; a length of 0 or less gives index -1
// and the lowest float.
float Max(const float* src, int len, int* index = nullptr) noexcept;
// Largest absolute value; 0 for a length of 0 or less.
float MaxAbs(const float* src, int len) noexcept;

// Complex vectors are interleaved (re, im) pairs; len counts pairs.
void Magnitude(const float* src, float* dst, int len) noexcept;
// atan2(im, re), in -pi..pi.
void Phase(const float* src, float* dst, int len) noexcept;

}  // namespace ipp
