// The AVX2 level of the FFT layer's packing copies. The copies go through vector registers
// rather than the C library's copy, whose string instruction starts slowly at these sizes.

#include <immintrin.h>

#include <cstring>

#include "platform/ipp/IppFFTPacking.h"
#include "platform/ipp/IppFFTPackingLoops.h"

namespace ipp::avx2 {

namespace {

void CopyBytes(const void* src, void* dst, std::size_t bytes) noexcept {
  const auto* from = static_cast<const unsigned char*>(src);
  auto* to = static_cast<unsigned char*>(dst);
  std::size_t i = 0;
  for (; i + 64 <= bytes; i += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 32), b);
  }
  if (i < bytes) std::memcpy(to + i, from + i, bytes - i);
}

struct Level {};

template <typename T>
void ScaledCopy(const T* src, T* dst, int count, T scale) noexcept {
  detail::ScaledCopyLoop<Level>(src, dst, count, scale);
}

}  // namespace

void CopyPacked(const float* src, float* dst, int count) noexcept {
  CopyBytes(src, dst, sizeof(float) * static_cast<std::size_t>(count));
}

void CopyPacked(const double* src, double* dst, int count) noexcept {
  CopyBytes(src, dst, sizeof(double) * static_cast<std::size_t>(count));
}

void ScaledCopyPacked(const float* src, float* dst, int count, float scale) noexcept {
  ScaledCopy(src, dst, count, scale);
}

void ScaledCopyPacked(const double* src, double* dst, int count, double scale) noexcept {
  ScaledCopy(src, dst, count, scale);
}

}  // namespace ipp::avx2
