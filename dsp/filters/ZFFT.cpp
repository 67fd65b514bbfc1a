#include "dsp/filters/ZFFT.h"

#include <algorithm>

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

template <typename T>
void ZRealFFT<T>::CheckSize(int32_t n) {
  if (n != 0 && OrderOf(n) < 0)
    throw ZException("", "Invalid FFT size.", ZException::kArgumentOutOfRange);
}

template <typename T>
void ZRealFFT<T>::SetSize(int32_t n) {
  if (n == size_ && divideInverse_ == builtDivideInverse_) return;
  CheckSize(n);
  const int32_t order = n == 0 ? 0 : OrderOf(n);

  spec_ = nullptr;
  size_ = 0;
  order_ = 0;
  if (n == 0) {
    specBuffer_.Release();
    workBuffer_.Release();
    specBytes_ = workBytes_ = 0;
    return;
  }

  const ipp::FFTScaling scaling =
      divideInverse_ ? ipp::FFTScaling::DivideInverseByN : ipp::FFTScaling::NoDivide;
  ipp::FFTSizes sizes;
  ipp::FFTGetSizeR<T>(order, sizes);
  // The buffers keep their size: a set-up of a size they hold allocates nothing. The work buffer
  // is allocated now rather than at the first transform, which may run on the audio thread, and
  // serves as the set-up's initialisation buffer, which no transform uses meanwhile.
  Hold(specBuffer_, specBytes_, sizes.specBytes);
  Hold(workBuffer_, workBytes_, std::max(sizes.workBytes, sizes.initBytes));
  spec_ = ipp::FFTInitR<T>(order, scaling, specBuffer_.Get(), workBuffer_.Get());
  if (!spec_) ZIppBuffer::ThrowOutOfMemory();
  order_ = order;
  size_ = n;
  builtDivideInverse_ = divideInverse_;
}

template <typename T>
void ZRealFFT<T>::Hold(ZIppBuffer& buffer, int32_t& held, int32_t bytes) {
  if (bytes <= held && buffer.Get()) return;
  buffer.Release();
  held = 0;
  buffer.Require(static_cast<std::size_t>(bytes));
  held = bytes;
}

template <typename T>
void* ZRealFFT<T>::Work() { return workBuffer_.Get(); }

template <typename T>
void ZRealFFT<T>::Forward(T* data) {
  if (spec_) ipp::FFTFwdRToPerm(data, data, *spec_, Work());
}

template <typename T>
void ZRealFFT<T>::Inverse(T* data) {
  if (spec_) ipp::FFTInvPermToR(data, data, *spec_, Work());
}

template class ZRealFFT<float>;
template class ZRealFFT<double>;
