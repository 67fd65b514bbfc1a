#include "dsp/filters/ZMinimumPhase.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/ZException.h"
#include "dsp/filters/ZFFT.h"

void ZMinimumPhase::SetSize(int32_t n) {
  if (n == size_) return;
  ZFFT::CheckSize(n);
  spec_ = nullptr;
  specBuffer_.Release();
  workSize_ = 0;
  size_ = 0;
  order_ = 0;
  if (n == 0) return;
  int32_t order = 0;
  while ((1 << order) < n) ++order;
  ipp::FFTSizes sizes;
  ipp::FFTGetSizeC64(order, sizes);
  ZIppBuffer init;
  specBuffer_.Require(static_cast<std::size_t>(sizes.specBytes));
  init.Require(static_cast<std::size_t>(sizes.initBytes));
  const ipp::FFTScaling scaling =
      divideInverse_ ? ipp::FFTScaling::DivideInverseByN : ipp::FFTScaling::NoDivide;
  spec_ = ipp::FFTInitC64(order, scaling, specBuffer_.Get(), init.Get());
  if (spec_ == nullptr) {
    specBuffer_.Release();
    ZIppBuffer::ThrowOutOfMemory();
  }
  workSize_ = sizes.workBytes;
  order_ = order;
  size_ = n;
}

void ZMinimumPhase::Forward(const std::complex<double>* in, std::complex<double>* out,
                            void* work) {
  ipp::FFTFwdCToC64(reinterpret_cast<const double*>(in), reinterpret_cast<double*>(out), *spec_,
                    work);
}

void ZMinimumPhase::Inverse(const std::complex<double>* in, std::complex<double>* out,
                            void* work) {
  ipp::FFTInvCToC64(reinterpret_cast<const double*>(in), reinterpret_cast<double*>(out), *spec_,
                    work);
  if (std::fabs(inverseScale_ - 1.0) >= 1e-10)
    for (int32_t i = 0; i < size_; ++i) out[i] *= inverseScale_;
}

template <typename T>
void ZMinimumPhase::Convert(const T* ir, int32_t irLength, float* out, int32_t outLength) {
  if (irLength <= 0 || outLength < irLength) return;
  if (outLength > kMaxLength)
    throw ZException("", "Impulse response is too long to process.", ZException::kGeneral);
  if ((outLength & (outLength - 1)) != 0) return;
  const int32_t n = 2 * outLength;
  // Held only while converting: a response is converted once per load. Each step reads one
  // array and writes the other, so that no transform copies its input first.
  ipp::AlignedArray<std::complex<double>> values, transformed;
  try {
    values.Resize(n);
    transformed.Resize(n);
  } catch (const std::bad_alloc&) {
    ZIppBuffer::ThrowOutOfMemory();
  }
  SetSize(n);
  ZIppBuffer work;
  void* const w = work.Require(static_cast<std::size_t>(workSize_));
  std::complex<double>* x = values.Data();
  std::complex<double>* y = transformed.Data();
  for (int32_t i = 0; i < n; ++i)
    x[i] = i < irLength ? std::complex<double>(static_cast<double>(ir[i]), 0.0) : 0.0;

  Forward(x, y, w);
  // Floored so that the logarithm of a spectral zero stays finite.
  for (int32_t i = 0; i < n; ++i) x[i] = std::log(std::max(std::abs(y[i]), 1e-10));
  Inverse(x, y, w);  // the real cepstrum

  // Fold the anti-causal half onto the causal one.
  x[0] = y[0];
  for (int32_t i = 1; i < n / 2; ++i) x[i] = 2.0 * y[i];
  std::fill(x + n / 2, x + n, std::complex<double>(0.0, 0.0));

  Forward(x, y, w);
  for (int32_t i = 0; i < n; ++i) x[i] = std::exp(y[i]);
  Inverse(x, y, w);
  for (int32_t i = 0; i < outLength; ++i) out[i] = static_cast<float>(y[i].real());
}

template void ZMinimumPhase::Convert<float>(const float*, int32_t, float*, int32_t);
template void ZMinimumPhase::Convert<double>(const double*, int32_t, float*, int32_t);
