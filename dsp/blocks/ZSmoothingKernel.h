#pragma once
// ZSmoothingKernel: a symmetric smoothing kernel of 2n + 1 taps (n = ceil(width)), normalised to
// sum 1. Tap k (|k| <= n) is e^(-(2k/width)^2) mixed with 1 by the shape: tap (1 - shape) +
// shape; shape 0 is the bell, 1 the flat average. The norm is the taps' sum before
// normalisation, the centre tap being 1.
//
// Apply treats the curve as one period of a periodic curve, ApplyExtended extends its ends by
// their end values; both pad the input by n points on both sides and convolve directly, or
// through the FFT for n >= 31 when allowed. ApplyMaximum is the kernel-weighted maximum filter. Buffers grow to the largest radius and count seen and are
// kept, so a kernel that was once prepared for its largest use (Reserve) allocates nothing
// afterwards. A kernel is used by one thread at a time: its owner serialises Set and Apply.

#include <cstdint>

#include "dsp/filters/ZFFT.h"
#include "platform/ipp/IppMemory.h"

class ZSmoothingKernel {
 public:
  // Radius from which Apply convolves through the FFT when allowed.
  static constexpr int32_t kFFTRadius = 31;

  explicit ZSmoothingKernel(double width);
  ZSmoothingKernel(const ZSmoothingKernel&) = delete;
  ZSmoothingKernel& operator=(const ZSmoothingKernel&) = delete;

  // Rebuilds the taps when width or shape moved by more than 1e-10.
  void Set(double width, double shape);
  // Sizes every buffer for applying a kernel of up to maxWidth to count points, both paths.
  void Reserve(double maxWidth, int32_t count);
  // out = the input smoothed circularly over count points; out may be in. A radius of at most
  // 1 copies.
  void Apply(float* out, const float* in, int32_t count, bool allowFFT);
  // As Apply, but the curve is not periodic: its ends are extended by their end values.
  void ApplyExtended(float* out, const float* in, int32_t count, bool allowFFT);
  // out[k] = norm * the largest taps[j] in[k + j - n] over the extended curve: each point becomes
  // the largest of its neighbours weighted by their unnormalised taps, so it keeps at least its
  // own level. out may be in.
  void ApplyMaximum(float* out, const float* in, int32_t count);

  int32_t GetRadius() const noexcept { return radius_; }
  double GetWidth() const noexcept { return width_; }
  float GetTap(int32_t i) const noexcept { return taps_[i]; }
  double GetNorm() const noexcept { return norm_; }

 private:
  // Work length M for count points: count + 2n, a power of two on the FFT path.
  int32_t WorkLength(int32_t count, bool fft) const noexcept;
  void WrapInput(const float* in, int32_t count, int32_t m);
  void ExtendInput(const float* in, int32_t count, int32_t m);
  // Pads the input into the work buffer (circularly or by its end values); false when the kernel
  // only copies, which it has then done.
  bool Prepare(float* out, const float* in, int32_t count, bool fft, bool periodic);
  void Convolve(float* out, const float* in, int32_t count, bool allowFFT, bool periodic);
  void ConvolveDirect(float* out, int32_t count);
  void ConvolveFFT(float* out, int32_t count, int32_t m);

  double width_ = -1.0;
  double shape_ = -1.0;
  int32_t radius_ = 0;
  double norm_ = 1.0;
  ipp::AlignedArray<float> taps_;
  ipp::AlignedArray<float> work_;
  ipp::AlignedArray<float> spectrum_;
  // The FFT length the spectrum was built for; 0 when the taps changed since.
  int32_t spectrumLength_ = 0;
  ZFFT fft_;
};
