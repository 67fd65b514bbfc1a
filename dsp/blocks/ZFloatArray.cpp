#include "dsp/blocks/ZFloatArray.h"

namespace {

// p[k] + (p[k+1] - p[k]) (x - k) at x = i (m - 1) / (n - 1).
float Interpolate(const float* p, int32_t i, double scale) {
  const double x = i * scale;
  const auto k = static_cast<int32_t>(x);
  return static_cast<float>(p[k] + (p[k + 1] - p[k]) * (x - k));
}

}  // namespace

void ZFloatArray::ResizeInterpolated(float* p, int32_t oldCount, int32_t newCount) {
  const int32_t m = oldCount;
  const int32_t n = newCount;
  if (n < 2 || m == n || m <= 0) return;
  if (m == 1) {
    for (int32_t i = 1; i < n; ++i) p[i] = p[0];
    return;
  }
  const double scale = (m - 1) * (1.0 / (n - 1));
  if (m > n) {
    // Shrinking reads ahead of what it writes, so it runs upwards.
    for (int32_t i = 1; i <= n - 2; ++i) p[i] = Interpolate(p, i, scale);
    p[n - 1] = p[m - 1];
  } else {
    // Growing reads behind what it writes, so it runs downwards after placing the last sample.
    p[n - 1] = p[m - 1];
    for (int32_t i = n - 2; i >= 1; --i) p[i] = Interpolate(p, i, scale);
  }
}
