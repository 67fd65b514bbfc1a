#pragma once
// ZFrameProcessor: the short-time Fourier frame processor of one channel. FeedOverlapAdd cuts
// the input into windowed frames a hop apart, transforms each, lets the hooks work on the
// frame and its spectrum, transforms back and overlap-adds the frames into the output. The
// FFT runs without 1/N; the output is scaled by (hop / N) / window sum (window energy with the
// synthesis window), so that with hooks that change nothing the output is the input delayed
// by the frame size.
//
// Owners set the overlap and call SetSize (which resets when the size or keep changed), then
// FeedOverlapAdd per block, which allocates nothing and plans no transform.

#include <cstdint>

#include "dsp/filters/ZAnalysisFrame.h"
#include "dsp/filters/ZFFT.h"
#include "platform/ipp/IppMemory.h"

class ZFrameProcessor : public ZAnalysisFrame {
 public:
  ZFrameProcessor() = default;

  // Also sizes the input frame (N), the output accumulator (2N) and the work frame (N) and
  // zeroes them, and plans the transform.
  void Reset() override;

  // Streams `count` samples from `input` and writes `count` samples to `output`; the two must
  // not overlap. While the size is 0 the output is silence.
  void FeedOverlapAdd(const float* input, float* output, int32_t count);

  // Also weight each output frame with the window.
  void SetSynthesisWindow(bool on) noexcept { synthesisWindow_ = on; }
  bool GetSynthesisWindow() const noexcept { return synthesisWindow_; }

 protected:
  // The frame as collected; the windowed frame before the transform; the spectrum (Perm
  // form) before the inverse transform. The hooks may change what they are given.
  virtual void OnFrame(int32_t /*size*/, float* /*frame*/) {}
  virtual void OnWindowedFrame(int32_t /*size*/, float* /*frame*/) {}
  virtual void OnSpectrum(int32_t /*size*/, float* /*spectrum*/) {}

 private:
  // Transforms the full input frame and adds the result into the accumulator.
  void ProcessFrame();

  ZFFT fft_;
  bool synthesisWindow_ = false;
  ipp::AlignedArray<float> inputFrame_;
  ipp::AlignedArray<float> accumulator_;
  ipp::AlignedArray<float> workFrame_;
};
