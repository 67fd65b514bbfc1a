#pragma once
// The two filters of the free-form equaliser. ZFreeformBlockProcessor filters one channel in
// linear phase with a latency of the kernel size N: windowed frames of N/2 samples, a hop apart,
// are zero-padded to 2N, their spectra multiplied by the spectrum of the gain source's N-tap
// zero-phase kernel and overlap-added. The padding holds the whole linear convolution of a frame
// (N/2 + N - 1 samples), so the output is exactly the input convolved with the kernel, delayed
// by N; the overlapping windows only crossfade between kernels when the curve changes.
// ZFreeformConvolutionProcessor filters every channel in minimum phase: a zero-latency
// partitioned convolution with the impulse the gain source builds, rebuilt on the worker pool
// and crossfaded in, so that a new curve never clicks.

#include <cstdint>

#include "dsp/convolution/ZConvolutionProcessor.h"
#include "dsp/filters/ZAnalysisFrame.h"
#include "dsp/filters/ZFFT.h"
#include "dsp/filters/ZMinimumPhase.h"
#include "platform/ipp/IppMemory.h"

// Where both filters read the gain table.
class ZFreeformGainSource {
 public:
  // [audio thread] Multiplies a packed spectrum of size (2N) floats by the spectrum of the
  // zero-phase kernel of the N-value gain table; a size that does not match changes nothing.
  virtual void ApplySpectrumGains(float* spectrum, int32_t size) = 0;
  // [worker or set-up thread] Writes the filter's impulse into kernel (resized to the table's
  // size N); throws ZException when there is no table.
  virtual void BuildImpulse(ipp::AlignedArray<float>& kernel, ZFFT& fft,
                            ZMinimumPhase& minimumPhase) = 0;

 protected:
  ~ZFreeformGainSource() = default;
};

class ZFreeformBlockProcessor final : public ZAnalysisFrame {
 public:
  explicit ZFreeformBlockProcessor(ZFreeformGainSource& owner) : owner_(owner) {}

  // Kernel size N (a power of two of at least 2; 0 stops the filter): frames of N/2 with the
  // stored overlap. Resets when the frame changed. [set-up thread]
  void SetKernelSize(int32_t n) { SetSize(n / 2); }
  int32_t GetLatency() const noexcept { return 2 * size_; }

  // Sizes the frame (N/2), the transform buffer (2N) and the output accumulator and zeroes
  // them. [set-up thread]
  void Reset() override;

  // [audio thread] Streams count samples from input to output (not overlapping); silence while
  // the size is 0. Allocates nothing.
  void FeedOverlapAdd(const float* input, float* output, int32_t count);

 private:
  // Filters the complete frame and adds it into the accumulator, whose first sample is the
  // output due after the frame's last input sample.
  void ProcessFrame();

  ZFreeformGainSource& owner_;
  ZFFT fft_;
  ipp::AlignedArray<float> frame_;
  ipp::AlignedArray<float> work_;
  ipp::AlignedArray<float> accumulator_;
};

class ZFreeformConvolutionProcessor final : public ZConvolutionProcessor {
 public:
  explicit ZFreeformConvolutionProcessor(ZFreeformGainSource& owner) : owner_(owner) {}
  ~ZFreeformConvolutionProcessor() override;

  // The owner's impulse into every channel's engine, with the zero-latency direct head.
  void BuildEngines(ZConvolutionChannelSet& set) override;

  // The impulse of the last build (N samples).
  const ipp::AlignedArray<float>& GetKernel() const { return kernel_; }

 private:
  ZFreeformGainSource& owner_;
  ipp::AlignedArray<float> kernel_;
  ZFFT fft_;
  ZMinimumPhase minimumPhase_;
};
