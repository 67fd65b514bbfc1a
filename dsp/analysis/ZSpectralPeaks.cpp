#include "dsp/analysis/ZSpectralPeaks.h"

#include <algorithm>
#include <cmath>

int32_t FindSpectralPeaks(const float* spectrum, int32_t n, int32_t* peaks, int32_t* bounds,
                          int32_t maxPeaks) noexcept {
  const float* x = spectrum;
  const int32_t limit = std::min(maxPeaks, n);
  if (n < 5) {
    if (bounds != nullptr) bounds[0] = n;
    return 0;
  }
  int32_t k = 0;
  for (int32_t j = 2; j <= n - 3 && k < limit; ++j) {
    if (x[j] > x[j - 2] && x[j] > x[j - 1] && x[j] > x[j + 1] && x[j] > x[j + 2]) peaks[k++] = j;
  }
  if (bounds == nullptr) return k;
  bounds[0] = 1;
  for (int32_t i = 1; i < k; ++i) {
    const float* first = x + peaks[i - 1] + 1;
    bounds[i] = static_cast<int32_t>(std::min_element(first, x + peaks[i]) - x);
  }
  bounds[k] = n;
  return k;
}

void SmoothSpectrum(const float* source, float* destination, int32_t n, double width) noexcept {
  std::copy(source, source + n, destination);
  // Width 0 would make every coefficient 1, and the backward half would then zero the spectrum.
  if (n <= 0 || width == 0.0) return;
  const double b = width * 0.021333333333333333 / n;
  const float coefficients[] = {static_cast<float>(std::exp2(-0.5145731728297583 * b)),
                                static_cast<float>(std::exp2(-b)),
                                static_cast<float>(std::exp2(-1.7369655941662063 * b))};
  for (const float c : coefficients) {
    float y = 0.0f;
    for (int32_t i = n - 1; i >= 0; --i) {
      y = destination[i] + c * (y - destination[i]);
      destination[i] = y;
    }
    float s = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
      s = (s + destination[i]) * c;
      destination[i] = s;
    }
  }
}
