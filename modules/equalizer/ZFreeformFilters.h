#pragma once
// The two filters of the free-form equaliser. ZFreeformBlockProcessor filters one channel in
// linear phase: overlapping FFT frames whose spectra the gain source scales bin by bin, with a
// latency of one frame. ZFreeformConvolutionProcessor filters every channel in minimum phase:
// a zero-latency partitioned convolution with the impulse the gain source builds, rebuilt on the
// worker pool and crossfaded in, so that a new curve never clicks.

#include <cstdint>

#include "dsp/convolution/ZConvolutionProcessor.h"
#include "dsp/filters/ZFFT.h"
#include "dsp/filters/ZFrameProcessor.h"
#include "dsp/filters/ZMinimumPhase.h"
#include "platform/ipp/IppMemory.h"

// Where both filters read the gain table.
class ZFreeformGainSource {
 public:
  // [audio thread] Multiplies a packed spectrum of size floats by the gain table.
  virtual void ApplySpectrumGains(float* spectrum, int32_t size) = 0;
  // [worker or set-up thread] Writes the filter's impulse into kernel (resized to the table's
  // size N); throws ZException when there is no table.
  virtual void BuildImpulse(ipp::AlignedArray<float>& kernel, ZFFT& fft,
                            ZMinimumPhase& minimumPhase) = 0;

 protected:
  ~ZFreeformGainSource() = default;
};

class ZFreeformBlockProcessor final : public ZFrameProcessor {
 public:
  explicit ZFreeformBlockProcessor(ZFreeformGainSource& owner) : owner_(owner) {}

 protected:
  void OnSpectrum(int32_t size, float* spectrum) override {
    owner_.ApplySpectrumGains(spectrum, size);
  }

 private:
  ZFreeformGainSource& owner_;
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
