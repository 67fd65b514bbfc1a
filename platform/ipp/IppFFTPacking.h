#pragma once
// The packing steps of the FFT layer, one body per processor level; a set-up of the FFT layer
// picks its level once. Every level gives the same bits: a copy moves the bits as they are, a
// scaled copy is one rounded product per value, and the real transform's split and merge
// (IppFFTPackingLoops.h) take the same operations in every level.

namespace ipp::detail {

template <typename T>
struct PackingBodies {
  // dst and src never overlap.
  void (*copy)(const T* src, T* dst, int count) noexcept;
  void (*scaledCopy)(const T* src, T* dst, int count, T scale) noexcept;
  // The Perm form of N = 2m real points from the complex spectrum z of their m pairs, and back
  // (scaled); the twiddles are W^k, k = 0 .. m/2. The split may run in place (perm == z);
  // otherwise, and for the merge, z and perm never overlap.
  void (*split)(const T* z, T* perm, const T* twiddles, int m) noexcept;
  void (*merge)(const T* perm, T* z, const T* twiddles, int m, T scale) noexcept;
};

template <typename T>
PackingBodies<T> ChosenPackingBodies() noexcept;

}  // namespace ipp::detail

namespace ipp::avx2 {

void CopyPacked(const float* src, float* dst, int count) noexcept;
void CopyPacked(const double* src, double* dst, int count) noexcept;
void ScaledCopyPacked(const float* src, float* dst, int count, float scale) noexcept;
void ScaledCopyPacked(const double* src, double* dst, int count, double scale) noexcept;
void SplitPacked(const float* z, float* perm, const float* twiddles, int m) noexcept;
void SplitPacked(const double* z, double* perm, const double* twiddles, int m) noexcept;
void MergePacked(const float* perm, float* z, const float* twiddles, int m, float scale) noexcept;
void MergePacked(const double* perm, double* z, const double* twiddles, int m,
                 double scale) noexcept;

}  // namespace ipp::avx2
