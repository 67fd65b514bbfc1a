#include "dsp/blocks/ZVariableSmoother.h"

#include <algorithm>
#include <cmath>

void ZVariableSmoother::SetWidths(double narrowest, double widest) {
  const double a = std::max(narrowest, 1.0);
  const double b = std::max(widest, a);
  if (std::fabs(a - narrowest_) < 1e-10 && std::fabs(b - widest_) < 1e-10) return;
  narrowest_ = a;
  widest_ = b;
  const auto g = static_cast<int32_t>(std::ceil(std::log2(b / a)));
  kernels_.clear();
  if (g == 0) {
    if (a > 1.0) kernels_.push_back(std::make_unique<ZSmoothingKernel>(a));
  } else {
    for (int32_t i = 0; i <= g; ++i) {
      const double width = a + (b - a) * i * i / (static_cast<double>(g) * g);
      kernels_.push_back(std::make_unique<ZSmoothingKernel>(width));
    }
  }
}

void ZVariableSmoother::Smooth(const float* in, float* out, int32_t n,
                               const ZEnvelope& envelope) {
  Blend(in, out, n, envelope, [](ZSmoothingKernel& kernel, float* to, const float* from,
                                 int32_t count) { kernel.ApplyExtended(to, from, count, true); });
}

void ZVariableSmoother::SmoothMaximum(const float* in, float* out, int32_t n,
                                      const ZEnvelope& envelope) {
  Blend(in, out, n, envelope, [](ZSmoothingKernel& kernel, float* to, const float* from,
                                 int32_t count) { kernel.ApplyMaximum(to, from, count); });
}

template <class ApplyKernel>
void ZVariableSmoother::Blend(const float* in, float* out, int32_t n, const ZEnvelope& envelope,
                              ApplyKernel apply) {
  const auto count = static_cast<int32_t>(kernels_.size());
  if (n <= 0) return;
  if (count <= 1) {
    if (count == 1)
      apply(*kernels_[0], out, in, n);
    else if (out != in)
      std::copy(in, in + n, out);
    return;
  }
  outputs_.resize(static_cast<size_t>(count) * static_cast<size_t>(n));
  for (int32_t k = 0; k < count; ++k)
    apply(*kernels_[static_cast<size_t>(k)], outputs_.data() + static_cast<size_t>(k) * n, in, n);
  curve_.Build(envelope, true, false);
  for (int32_t i = 0; i < n; ++i) {
    const double e = curve_.Evaluate(n > 1 ? i / static_cast<double>(n - 1) : 0.0);
    const double t = std::clamp(e * e, 0.0, 1.0) * (count - 1);
    const auto k = static_cast<int32_t>(t);
    const float* lower = outputs_.data() + static_cast<size_t>(k) * n;
    if (k >= count - 1) {
      out[i] = lower[i];
      continue;
    }
    const auto fraction = static_cast<float>(t - k);
    out[i] = lower[i] + (lower[i + n] - lower[i]) * fraction;
  }
}
