#pragma once
// ZSpectrumFrame: gathers a mono stream into overlapping frames windowed with a plain Hann
// window and hands each frame, the windowed frame and its spectrum (packed Perm form, see
// ZFFT) to the hooks, which do nothing here. Analysis only: nothing comes back out.
//
// Owners set the overlap, call SetSize, then Clear, then Feed per block. A frame is never
// emitted partially: after Clear the first frame needs `size` samples, each later one a hop.
// Feed allocates nothing once the first frame has been transformed.

#include <cstdint>

#include "dsp/filters/ZFFT.h"
#include "dsp/filters/ZFrame.h"
#include "dsp/filters/ZSignalWindow.h"
#include "platform/ipp/IppMemory.h"

class ZSpectrumFrame : public ZFrame {
 public:
  ZSpectrumFrame() = default;
  virtual ~ZSpectrumFrame() = default;
  ZSpectrumFrame(const ZSpectrumFrame&) = delete;
  ZSpectrumFrame& operator=(const ZSpectrumFrame&) = delete;

  // Size N: 0 or a power of two (else ZException "Invalid FFT size.", nothing changed).
  // Rebuilds the window and keep for N and the stored overlap, grows the buffers and clamps
  // the collected count to N.
  virtual void SetSize(int32_t size);
  // Drops the collected samples (nothing happens while the size is 0).
  virtual void Clear();
  // Collects samples and runs the hooks once per completed frame, in order. Does nothing
  // while the size is 0.
  void Feed(const float* samples, int32_t count);

 protected:
  // The frame as collected.
  virtual void OnFrame(int32_t /*size*/, float* /*frame*/) {}
  // The frame multiplied by the window; the hook may change it before the transform.
  virtual void OnWindowedFrame(int32_t /*size*/, float* /*frame*/) {}
  virtual void OnSpectrum(int32_t /*size*/, float* /*spectrum*/) {}

 private:
  void RunFrame();

  // The collected samples run from input_[start_] for fill_ samples; the buffer holds this many
  // frames so that the kept part moves seldom.
  static constexpr int32_t kFramesOfRoom = 2;
  ipp::AlignedArray<float> input_;
  ipp::AlignedArray<float> work_;
  int32_t start_ = 0;
  int32_t fill_ = 0;
  ZSignalWindow window_;
  ZFFT fft_;
};
