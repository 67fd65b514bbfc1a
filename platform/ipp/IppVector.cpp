#include "platform/ipp/IppVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

void Mul(const float* __restrict src, float* __restrict srcDst, int len) noexcept {
  for (int i = 0; i < len; ++i) srcDst[i] *= src[i];
}

void Mul(const float* src1, const float* src2, float* dst, int len) noexcept {
  for (int i = 0; i < len; ++i) dst[i] = src1[i] * src2[i];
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
  float best = std::numeric_limits<float>::lowest();
  int at = -1;
  for (int i = 0; i < len; ++i) {
    if (at < 0 || src[i] > best) {
      best = src[i];
      at = i;
    }
  }
  if (index) *index = at;
  return best;
}

float MaxAbs(const float* __restrict src, int len) noexcept {
  float best = 0.0f;
  for (int i = 0; i < len; ++i) best = std::max(best, std::fabs(src[i]));
  return best;
}

void Magnitude(const float* __restrict src, float* __restrict dst, int len) noexcept {
  for (int i = 0; i < len; ++i) {
    const float re = src[2 * i];
    const float im = src[2 * i + 1];
    dst[i] = std::sqrt(re * re + im * im);
  }
}

void Phase(const float* __restrict src, float* __restrict dst, int len) noexcept {
  for (int i = 0; i < len; ++i) dst[i] = std::atan2(src[2 * i + 1], src[2 * i]);
}

}  // namespace ipp
