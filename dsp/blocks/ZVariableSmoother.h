#pragma once
// ZVariableSmoother: smooths a curve with a width that varies along it. It holds g + 1 kernels
// of widths a + (b - a) i^2 / g^2 between the narrowest width a and the widest b
// (g = ceil(log2(b / a))); point i of the output blends the outputs of the two kernels around
// the position e(i / (n - 1))^2 (kernel count - 1), e being the width envelope (x from 0 to 1)
// that the owner keeps and hands in. The curve's ends
// are extended by their end values. With one kernel the envelope has no effect; without any
// (widest width 1 or less) Smooth copies.
//
// Used by one thread at a time; its owner serialises SetWidths, Smooth and edits of the envelope.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/blocks/ZSmoothingKernel.h"
#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"

class ZVariableSmoother {
 public:
  ZVariableSmoother() = default;
  ZVariableSmoother(const ZVariableSmoother&) = delete;
  ZVariableSmoother& operator=(const ZVariableSmoother&) = delete;

  // Nothing when neither width moved by 1e-10.
  void SetWidths(double narrowest, double widest);
  // out = in smoothed over n points; out may be in. Buffers grow to the largest use and are kept.
  void Smooth(const float* in, float* out, int32_t n, const ZEnvelope& envelope);
  // The same with each kernel's maximum filter (ZSmoothingKernel::ApplyMaximum).
  void SmoothMaximum(const float* in, float* out, int32_t n, const ZEnvelope& envelope);

  int32_t GetKernelCount() const { return static_cast<int32_t>(kernels_.size()); }

 private:
  template <class ApplyKernel>
  void Blend(const float* in, float* out, int32_t n, const ZEnvelope& envelope, ApplyKernel apply);

  double narrowest_ = -1.0;
  double widest_ = -1.0;
  std::vector<std::unique_ptr<ZSmoothingKernel>> kernels_;
  ZEnvelopeCurve curve_;
  std::vector<float> outputs_;
};
