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
  float* taps = taps_.Data();
  taps[n] = 1.0f;
  for (int32_t i = 1; i <= n; ++i) taps[n - i] = static_cast<float>(std::exp(-(2.0 * i / w) * (2.0 * i / w)));
  if (std::fabs(shape) >= 1e-10) {
    const auto keep = static_cast<float>(1.0 - shape);
    const auto lift = static_cast<float>(shape);
    for (int32_t i = 0; i < n; ++i) taps[i] = taps[i] * keep + lift;
  }
  double side = 0.0;
  for (int32_t i = 0; i < n; ++i) side += taps[i];
  for (int32_t i = 1; i <= n; ++i) taps[n + i] = taps[n - i];
  norm_ = 2.0 * static_cast<float>(side) + 1.0;
  const auto scale = static_cast<float>(1.0 / norm_);
  for (int32_t i = 0; i <= 2 * n; ++i) taps[i] *= scale;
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

bool ZSmoothingKernel::Prepare(float* out, const float* in, int32_t count, bool fft,
                               bool periodic) {
  if (radius_ <= 1) {
    if (out != in) std::memmove(out, in, sizeof(float) * static_cast<size_t>(count));
    return false;
  }
  const int32_t m = WorkLength(count, fft);
  work_.Grow(m);
  if (periodic)
    WrapInput(in, count, m);
  else
    ExtendInput(in, count, m);
  return true;
}

void ZSmoothingKernel::Apply(float* out, const float* in, int32_t count, bool allowFFT) {
  Convolve(out, in, count, allowFFT, true);
}

void ZSmoothingKernel::ApplyExtended(float* out, const float* in, int32_t count, bool allowFFT) {
  Convolve(out, in, count, allowFFT, false);
}

void ZSmoothingKernel::Convolve(float* out, const float* in, int32_t count, bool allowFFT,
                                bool periodic) {
  if (count <= 0) return;
  const bool fft = allowFFT && radius_ >= kFFTRadius;
  if (!Prepare(out, in, count, fft, periodic)) return;
  if (fft)
    ConvolveFFT(out, count, WorkLength(count, true));
  else
    ConvolveDirect(out, count);
}

void ZSmoothingKernel::ApplyMaximum(float* out, const float* in, int32_t count) {
  if (count <= 0 || !Prepare(out, in, count, false, false)) return;
  const float* work = work_.Data();
  const float* taps = taps_.Data();
  const int32_t length = 2 * radius_ + 1;
  const auto norm = static_cast<float>(norm_);
  for (int32_t j = 0; j < count; ++j) {
    float most = taps[0] * work[j];
    for (int32_t i = 1; i < length; ++i) most = std::max(most, taps[i] * work[j + i]);
    out[j] = most * norm;
  }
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

void ZSmoothingKernel::ExtendInput(const float* in, int32_t count, int32_t m) {
  float* work = work_.Data();
  const int32_t n = radius_;
  std::fill(work, work + n, in[0]);
  std::memmove(work + n, in, sizeof(float) * static_cast<size_t>(count));
  std::fill(work + n + count, work + m, in[count - 1]);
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
