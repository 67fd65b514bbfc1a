#pragma once
// The copies between a real FFT's packed Perm form and FFTW's half spectrum, one body per
// processor level; a set-up of the FFT layer picks its level once. Every level gives the same
// bits: a copy moves the bits as they are, a scaled copy is one rounded product per value.

namespace ipp::detail {

template <typename T>
struct PackingBodies {
  // dst and src never overlap.
  void (*copy)(const T* src, T* dst, int count) noexcept;
  void (*scaledCopy)(const T* src, T* dst, int count, T scale) noexcept;
};

template <typename T>
PackingBodies<T> ChosenPackingBodies() noexcept;

}  // namespace ipp::detail

namespace ipp::avx2 {

void CopyPacked(const float* src, float* dst, int count) noexcept;
void CopyPacked(const double* src, double* dst, int count) noexcept;
void ScaledCopyPacked(const float* src, float* dst, int count, float scale) noexcept;
void ScaledCopyPacked(const double* src, double* dst, int count, double scale) noexcept;

}  // namespace ipp::avx2
