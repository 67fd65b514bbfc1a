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

void ZMinimumPhase::Forward(std::complex<double>* data, void* work) {
  auto* values = reinterpret_cast<double*>(data);
  ipp::FFTFwdCToC64(values, values, *spec_, work);
}

void ZMinimumPhase::Inverse(std::complex<double>* data, void* work) {
  auto* values = reinterpret_cast<double*>(data);
  ipp::FFTInvCToC64(values, values, *spec_, work);
  if (std::fabs(inverseScale_ - 1.0) >= 1e-10)
    for (int32_t i = 0; i < size_; ++i) data[i] *= inverseScale_;
}

void ZMinimumPhase::Convert(const float* ir, int32_t irLength, float* out, int32_t outLength) {
  if (irLength <= 0 || outLength < irLength) return;
  if (outLength > kMaxLength)
    throw ZException("", "Impulse response is too long to process.", ZException::kGeneral);
  if ((outLength & (outLength - 1)) != 0) return;
  const int32_t n = 2 * outLength;
  // Held only while converting: a response is converted once per load.
  ipp::AlignedArray<std::complex<double>> spectrum;
  try {
    spectrum.Resize(n);
  } catch (const std::bad_alloc&) {
    ZIppBuffer::ThrowOutOfMemory();
  }
  SetSize(n);
  ZIppBuffer work;
  void* const w = work.Require(static_cast<std::size_t>(workSize_));
  std::complex<double>* x = spectrum.Data();
  for (int32_t i = 0; i < n; ++i) x[i] = i < irLength ? std::complex<double>(ir[i], 0.0) : 0.0;

  Forward(x, w);
  // Floored so that the logarithm of a spectral zero stays finite.
  for (int32_t i = 0; i < n; ++i) x[i] = std::log(std::max(std::abs(x[i]), 1e-10));
  Inverse(x, w);  // the real cepstrum

  // Fold the anti-causal half onto the causal one.
  for (int32_t i = 1; i < n / 2; ++i) x[i] *= 2.0;
  std::fill(x + n / 2, x + n, std::complex<double>(0.0, 0.0));

  Forward(x, w);
  for (int32_t i = 0; i < n; ++i) x[i] = std::exp(x[i]);
  Inverse(x, w);
  for (int32_t i = 0; i < outLength; ++i) out[i] = static_cast<float>(x[i].real());
}
