#pragma once
// ZMinimumPhase: turns an impulse response into its minimum-phase equivalent (the same
// magnitude response, the energy moved to the start, no pre-ringing) by the real-cepstrum
// method, in double precision: log magnitude, cepstrum, fold onto positive quefrencies,
// exponential back to a spectrum, inverse transform. It runs when a response is loaded, never
// per audio block.

#include <complex>
#include <cstdint>

#include "dsp/filters/ZIppBuffer.h"
#include "platform/ipp/IppFFT.h"
#include "platform/ipp/IppMemory.h"

class ZMinimumPhase {
 public:
  // Longest output Convert accepts.
  static constexpr int32_t kMaxLength = 5760000;

  ZMinimumPhase() = default;
  ZMinimumPhase(const ZMinimumPhase&) = delete;
  ZMinimumPhase& operator=(const ZMinimumPhase&) = delete;

  // How the inverse transform is scaled: divided by N when DivideInverse (applies at the next
  // size change), then multiplied by InverseScale when that differs from 1 by 1e-10 or more.
  // Owners choose the two so that a forward and an inverse transform return the input; the
  // defaults do.
  void SetDivideInverse(bool divide) noexcept { divideInverse_ = divide; }
  void SetInverseScale(double scale) noexcept { inverseScale_ = scale; }

  // Builds the complex transform of n points, a power of two up to 2^27; nothing happens when n
  // is the current size. Throws ZException "Invalid FFT size." (code 2) for any other n and
  // "Out of memory." (code 0) when the memory cannot be had; the transform is then unbuilt.
  void SetSize(int32_t n);
  int32_t GetSize() const noexcept { return size_; }
  int32_t GetOrder() const noexcept { return order_; }

  // Writes the minimum-phase version of ir (irLength samples), outLength samples long, to out;
  // out may be ir. outLength must be a power of two and at least irLength, else (and for an
  // irLength of 0 or less) nothing is written. Throws ZException "Impulse response is too long
  // to process." (code 0) when outLength exceeds kMaxLength, and "Out of memory." as SetSize.
  // A response in double precision keeps what lies below float resolution: the logarithm of
  // a deep stop band then reads the response rather than its rounding.
  template <typename T>
  void Convert(const T* ir, int32_t irLength, float* out, int32_t outLength);

 private:
  // From in to out (size_ values each, apart), with work the transform's working memory
  // (workSize_ bytes).
  void Forward(const std::complex<double>* in, std::complex<double>* out, void* work);
  void Inverse(const std::complex<double>* in, std::complex<double>* out, void* work);

  int32_t size_ = 0;
  int32_t order_ = 0;
  bool divideInverse_ = true;
  double inverseScale_ = 1.0;
  int32_t workSize_ = 0;
  ipp::FFTSpecC64* spec_ = nullptr;
  ZIppBuffer specBuffer_;
};
