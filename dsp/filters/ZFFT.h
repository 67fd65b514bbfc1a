#pragma once
// ZFFT: the single-precision real FFT of one power-of-two size N, with its set-up and
// work buffer; ZFFTDouble the same in double precision, for a design whose result must not
// depend on rounding (how the transform was planned). Transforms run in place on N values;
// spectra are in the packed Perm form (the pair at 0 holds the real parts of bin 0 and bin N/2,
// the pair at 2k bin k, 1 <= k < N/2).
// The forward transform is never scaled; the inverse divides by N when DivideInverse was set
// at build time, otherwise it is not scaled at all. `scale` is a factor that users apply
// themselves after the inverse transform.
//
// SetSize plans the transform (the first build of a size takes longest, most of all on a machine
// that has not planned it before) and allocates its work buffer, so transforms allocate nothing;
// the buffers keep their size until SetSize(0), so a smaller or equal size allocates nothing.

#include <cstdint>

#include "dsp/filters/ZIppBuffer.h"
#include "platform/ipp/IppFFT.h"

template <typename T>
class ZRealFFT {
 public:
  ZRealFFT() = default;
  ZRealFFT(ZRealFFT&&) noexcept = default;
  ZRealFFT& operator=(ZRealFFT&&) noexcept = default;

  // (Re)builds the transform for N, a power of two from 1 to 2^27; 0 frees it. Nothing
  // happens when N and the inverse scaling are those already built. Any other N throws
  // ZException "Invalid FFT size." (code 2) and keeps the transform as it was; memory that
  // cannot be had, or a transform that cannot be planned (on an audio thread while another
  // thread plans), throws ZException "Out of memory." and leaves no transform built.
  void SetSize(int32_t n);
  int32_t GetSize() const noexcept { return size_; }
  // Throws as SetSize does for a size it would refuse.
  static void CheckSize(int32_t n);
  int32_t GetOrder() const noexcept { return order_; }

  // Applies at the next build.
  void SetDivideInverse(bool divide) noexcept { divideInverse_ = divide; }
  bool GetDivideInverse() const noexcept { return divideInverse_; }
  void SetScale(float scale) noexcept { scale_ = scale; }
  float GetScale() const noexcept { return scale_; }

  // In place on GetSize() values; the transform must be built.
  void Forward(T* data);
  void Inverse(T* data);

 private:
  void* Work();
  // Grows the buffer to at least `bytes`, of which it holds `held`.
  static void Hold(ZIppBuffer& buffer, int32_t& held, int32_t bytes);

  int32_t size_ = 0;
  int32_t order_ = 0;
  bool divideInverse_ = true;
  bool builtDivideInverse_ = true;
  float scale_ = 1.0f;
  ZIppBuffer workBuffer_;
  int32_t workBytes_ = 0;
  ipp::FFTSpecR<T>* spec_ = nullptr;
  ZIppBuffer specBuffer_;
  int32_t specBytes_ = 0;
};

extern template class ZRealFFT<float>;
extern template class ZRealFFT<double>;
using ZFFT = ZRealFFT<float>;
using ZFFTDouble = ZRealFFT<double>;
