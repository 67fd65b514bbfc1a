#include "dsp/blocks/ZSmoothingKernel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

ZSmoothingKernel::ZSmoothingKernel(double width) { Set(width, 0.0); }

void ZSmoothingKernel::Set(double width, double shape) {
  if (std::fabs(width - width_) <= 1e-10 && std::fabs(shape - shape_) <= 1e-10) return;
  const double w = std::isfinite(width) ? std::max(width, 0.0) : 0.0;
  const int32_t n = static_cast<int32_t>(std::ceil(w));
  taps_.Grow(2 * n + 1);
  double sum = 0.0;
  for (int32_t k = -n; k <= n; ++k) {
    const double bell = w > 0.0 ? std::exp(-(2.0 * k / w) * (2.0 * k / w)) : 1.0;
    const double tap = bell * (1.0 - shape) + shape;
    taps_[k + n] = static_cast<float>(tap);
    sum += tap;
  }
  if (sum > 0.0)
    for (int32_t i = 0; i <= 2 * n; ++i) taps_[i] = static_cast<float>(taps_[i] / sum);
  width_ = width;
  shape_ = shape;
  radius_ = n;
  spectrumLength_ = 0;
}

int32_t ZSmoothingKernel::WorkLength(int32_t count, bool fft) const noexcept {
  const int32_t m = count + 2 * radius_;
  return fft ? static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(m))) : m;
}

void ZSmoothingKernel::Reserve(double maxWidth, int32_t count) {
  const double width = width_;
  const double shape = shape_;
  Set(maxWidth, 0.0);
  const int32_t m = WorkLength(count, true);
  work_.Grow(m);
  spectrum_.Grow(m);
  fft_.SetSize(m);
  // The first transform allocates the FFT's work buffer: do it now.
  fft_.Forward(work_.Data());
  Set(width, shape);
}

void ZSmoothingKernel::ApplyExtended(float* out, const float* in, int32_t count, bool allowFFT) {
  if (count <= 0) return;
  if (radius_ <= 1) {
    if (out != in) std::memmove(out, in, sizeof(float) * static_cast<size_t>(count));
    return;
  }
  // The circular kernel over the padded curve wraps only inside the padding.
  const int32_t r = radius_;
  const int32_t padded = count + 2 * r;
  extended_.Grow(padded);
  float* x = extended_.Data();
  std::fill(x, x + r, in[0]);
  std::memmove(x + r, in, sizeof(float) * static_cast<size_t>(count));
  std::fill(x + r + count, x + padded, in[count - 1]);
  Apply(x, x, padded, allowFFT);
  std::memmove(out, x + r, sizeof(float) * static_cast<size_t>(count));
}

void ZSmoothingKernel::Apply(float* out, const float* in, int32_t count, bool allowFFT) {
  if (count <= 0) return;
  if (radius_ <= 1) {
    if (out != in) std::memmove(out, in, sizeof(float) * static_cast<size_t>(count));
    return;
  }
  const bool fft = allowFFT && radius_ >= kFFTRadius;
  const int32_t m = WorkLength(count, fft);
  work_.Grow(m);
  WrapInput(in, count, m);
  if (fft)
    ConvolveFFT(out, count, m);
  else
    ConvolveDirect(out, count);
}

void ZSmoothingKernel::WrapInput(const float* in, int32_t count, int32_t m) {
  float* work = work_.Data();
  const int32_t n = radius_;
  // The period repeats on both sides, however many periods the padding spans.
  for (int32_t i = 0; i < m; ++i) {
    int32_t k = (i - n) % count;
    if (k < 0) k += count;
    work[i] = in[k];
  }
}

void ZSmoothingKernel::ConvolveDirect(float* out, int32_t count) {
  const float* work = work_.Data();
  const float* taps = taps_.Data();
  const int32_t length = 2 * radius_ + 1;
  for (int32_t j = 0; j < count; ++j) {
    float sum = 0.0f;
    for (int32_t i = 0; i < length; ++i) sum += taps[i] * work[j + i];
    out[j] = sum;
  }
}

void ZSmoothingKernel::ConvolveFFT(float* out, int32_t count, int32_t m) {
  fft_.SetSize(m);
  spectrum_.Grow(m);
  float* spectrum = spectrum_.Data();
  if (spectrumLength_ != m) {
    std::fill(spectrum, spectrum + m, 0.0f);
    std::copy(taps_.Data(), taps_.Data() + 2 * radius_ + 1, spectrum);
    fft_.Forward(spectrum);
    spectrumLength_ = m;
  }
  float* work = work_.Data();
  fft_.Forward(work);
  // Packed form: the real bins 0 and M/2 first, then (re, im) pairs.
  work[0] *= spectrum[0];
  work[1] *= spectrum[1];
  for (int32_t i = 2; i < m; i += 2) {
    const float re = work[i] * spectrum[i] - work[i + 1] * spectrum[i + 1];
    const float im = work[i] * spectrum[i + 1] + work[i + 1] * spectrum[i];
    work[i] = re;
    work[i + 1] = im;
  }
  fft_.Inverse(work);
  const float scale = fft_.GetScale();
  const int32_t shift = 2 * radius_;
  for (int32_t j = 0; j < count; ++j) out[j] = work[j + shift] * scale;
}
