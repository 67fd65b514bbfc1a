#include "dsp/filters/ZFFT.h"

#include "core/ZException.h"

namespace {

// log2 of a power of two N within the platform's range, else -1.
int32_t OrderOf(int32_t n) {
  if (n < 1 || (n & (n - 1)) != 0) return -1;
  int32_t order = 0;
  while ((1 << order) < n) ++order;
  return order <= ipp::kMaxFFTOrder ? order : -1;
}

}  // namespace

void ZFFT::CheckSize(int32_t n) {
  if (n != 0 && OrderOf(n) < 0)
    throw ZException("", "Invalid FFT size.", ZException::kArgumentOutOfRange);
}

void ZFFT::SetSize(int32_t n) {
  if (n == size_ && divideInverse_ == builtDivideInverse_) return;
  CheckSize(n);
  const int32_t order = n == 0 ? 0 : OrderOf(n);

  specBuffer_.Release();
  workBuffer_.Release();
  spec_ = nullptr;
  size_ = 0;
  order_ = 0;
  if (n == 0) return;

  const ipp::FFTScaling scaling =
      divideInverse_ ? ipp::FFTScaling::DivideInverseByN : ipp::FFTScaling::NoDivide;
  ipp::FFTSizes sizes;
  ipp::FFTGetSizeR<float>(order, sizes);
  ZIppBuffer init;
  specBuffer_.Require(sizes.specBytes);
  init.Require(sizes.initBytes);
  // Now rather than at the first transform, which may run on the audio thread.
  if (sizes.workBytes > 0) workBuffer_.Require(sizes.workBytes);
  spec_ = ipp::FFTInitR<float>(order, scaling, specBuffer_.Get(), init.Get());
  if (!spec_) {
    specBuffer_.Release();
    ZIppBuffer::ThrowOutOfMemory();
  }
  order_ = order;
  size_ = n;
  builtDivideInverse_ = divideInverse_;
}

void* ZFFT::Work() { return workBuffer_.Get(); }

void ZFFT::Forward(float* data) {
  if (spec_) ipp::FFTFwdRToPerm(data, data, *spec_, Work());
}

void ZFFT::Inverse(float* data) {
  if (spec_) ipp::FFTInvPermToR(data, data, *spec_, Work());
}
