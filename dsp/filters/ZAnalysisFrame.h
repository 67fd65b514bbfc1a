#pragma once
// ZAnalysisFrame: the base of the frames that analyse and resynthesise by overlap-add. Its
// window is a complementary Hann window (w[n] = 1 - w[n + N/2] over the first half), whose
// copies a hop of N/2, N/4 or N/8 apart add up to a constant.

#include <cstdint>

#include "dsp/filters/ZFrame.h"
#include "dsp/filters/ZSignalWindow.h"

class ZAnalysisFrame : public ZFrame {
 public:
  virtual ~ZAnalysisFrame() = default;
  ZAnalysisFrame(const ZAnalysisFrame&) = delete;
  ZAnalysisFrame& operator=(const ZAnalysisFrame&) = delete;

  // Size N: 0 or a power of two (else ZException "Invalid FFT size.", nothing changed).
  // Recomputes keep for N and the stored overlap, rebuilds the window when N changed, and
  // calls Reset when N or keep changed.
  virtual void SetSize(int32_t size);
  // Back to the start of the stream: the read position to 0, the fill to keep.
  virtual void Reset();

  const ZSignalWindow& GetWindow() const noexcept { return window_; }

 protected:
  ZAnalysisFrame() = default;

  int32_t readOffset_ = 0;
  int32_t fill_ = 0;
  ZSignalWindow window_;
};
