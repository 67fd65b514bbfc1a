#include "platform/ipp/IppVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

#include "platform/ipp/IppComplexBodies.h"
#include "platform/ipp/IppMagnitudeLoop.h"
#include "platform/ipp/IppMaxLoop.h"
#include "platform/ipp/IppMulLoop.h"
#include "platform/ipp/IppPhaseLanes.h"

namespace ipp {

namespace {

template <typename T>
void CopyT(const T* __restrict src, T* __restrict dst, int len) noexcept {
  if (len > 0) std::memcpy(dst, src, sizeof(T) * static_cast<unsigned>(len));
}

template <typename T>
void MulCT(T value, T* __restrict srcDst, int len) noexcept {
  for (int i = 0; i < len; ++i) srcDst[i] *= value;
}

struct PhaseLevel {};
using PhaseLanes = detail::SsePhaseLanes<PhaseLevel>;

void PhaseBaseline(const float* src, float* dst, int len) noexcept {
  detail::PhaseLoop<PhaseLanes, PhaseLanes>(src, dst, len);
}

}  // namespace

void Copy(const float* src, float* dst, int len) noexcept { CopyT(src, dst, len); }
void Copy(const double* src, double* dst, int len) noexcept { CopyT(src, dst, len); }

void Move(const float* src, float* dst, int len) noexcept {
  if (len > 0) std::memmove(dst, src, sizeof(float) * static_cast<unsigned>(len));
}

void Set(float value, float* __restrict dst, int len) noexcept {
  for (int i = 0; i < len; ++i) dst[i] = value;
}

void Zero(float* dst, int len) noexcept {
  if (len > 0) std::memset(dst, 0, sizeof(float) * static_cast<unsigned>(len));
}

void Zero(double* dst, int len) noexcept {
  if (len > 0) std::memset(dst, 0, sizeof(double) * static_cast<unsigned>(len));
}

void MulC(float value, float* srcDst, int len) noexcept { MulCT(value, srcDst, len); }
void MulC(double value, double* srcDst, int len) noexcept { MulCT(value, srcDst, len); }

void MulC(const float* __restrict src, float value, float* __restrict dst, int len) noexcept {
  for (int i = 0; i < len; ++i) dst[i] = src[i] * value;
}

void Mul(const float* src, float* srcDst, int len) noexcept {
  using Body = void (*)(const float*, float*, int) noexcept;
  static const Body body = avx2::Usable() ? Body{&avx2::Mul} : Body{&detail::MulLoop};
  body(src, srcDst, len);
}

void Mul(const float* src1, const float* src2, float* dst, int len) noexcept {
  using Body = void (*)(const float*, const float*, float*, int) noexcept;
  static const Body body = avx2::Usable() ? Body{&avx2::Mul} : Body{&detail::MulLoop};
  body(src1, src2, dst, len);
}

void Add(const float* __restrict src, float* __restrict srcDst, int len) noexcept {
  for (int i = 0; i < len; ++i) srcDst[i] += src[i];
}

void Sqr(float* srcDst, int len) noexcept {
  for (int i = 0; i < len; ++i) srcDst[i] *= srcDst[i];
}

void Exp(float* srcDst, int len) noexcept {
  for (int i = 0; i < len; ++i) srcDst[i] = std::exp(srcDst[i]);
}

float Sum(const float* __restrict src, int len) noexcept {
  double sum = 0.0;
  for (int i = 0; i < len; ++i) sum += src[i];
  return static_cast<float>(sum);
}

float DotProduct(const float* __restrict src1, const float* __restrict src2, int len) noexcept {
  double sum = 0.0;
  for (int i = 0; i < len; ++i) sum += static_cast<double>(src1[i]) * src2[i];
  return static_cast<float>(sum);
}

float Max(const float* src, int len, int* index) noexcept {
  static const auto body = avx2::Usable() ? &avx2::Max : &baseline::Max;
  return body(src, len, index);
}

float MaxAbs(const float* __restrict src, int len) noexcept {
  float best = 0.0f;
  for (int i = 0; i < len; ++i) best = std::max(best, std::fabs(src[i]));
  return best;
}

void Magnitude(const float* src, float* dst, int len) noexcept {
  static const auto body = avx2::Usable() ? &avx2::Magnitude : &baseline::Magnitude;
  body(src, dst, len);
}

void Phase(const float* src, float* dst, int len) noexcept {
  static const auto body = avx2::Usable() ? &avx2::Phase : &PhaseBaseline;
  body(src, dst, len);
}

namespace baseline {

void Magnitude(const float* src, float* dst, int len) noexcept {
  detail::MagnitudeLoop<PhaseLanes>(src, dst, len);
}

float Max(const float* src, int len, int* index) noexcept {
  return detail::MaxLoop<PhaseLanes>(src, len, index);
}

}  // namespace baseline

}  // namespace ipp
