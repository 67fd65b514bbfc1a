#include "dsp/filters/ZFFTFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/ZException.h"
#include "platform/ipp/IppVector.h"

namespace {

// x *= r bin by bin, both in the packed form: the real gains at 0 Hz and at N/2 first, then
// complex pairs.
void MultiplyPacked(const float* r, float* x, int32_t n) {
  x[0] *= r[0];
  x[1] *= r[1];
  for (int32_t k = 2; k + 1 < n; k += 2) {
    const float re = x[k] * r[k] - x[k + 1] * r[k + 1];
    const float im = x[k] * r[k + 1] + x[k + 1] * r[k];
    x[k] = re;
    x[k + 1] = im;
  }
}

}  // namespace

int32_t ZFFTFilter::FFTSizeForTaps(int32_t taps) noexcept {
  int32_t n = 2;
  while (n < 2 * taps - 2) n <<= 1;
  return n;
}

void ZFFTFilterState::Reset() noexcept {
  input_.Clear();
  output_.Clear();
  ipp::Zero(overlap_.Data(), overlap_.Size());
  fresh_ = true;
}

ZFFTFilter::ZFFTFilter() { window_.SetKaiserAttenuation(170.0); }

void ZFFTFilter::SetLength(int32_t taps) { taps_.Resize(std::max(taps, 0)); }

void ZFFTFilter::DesignLowPass(double cutoffHz, double sampleRate, int32_t taps,
                               double hybridFrequency, bool window) {
  const int32_t n = std::max(taps, 0) | 1;
  int32_t e = n;
  SetLength(n);
  if (hybridFrequency > 0.0) {
    // 14.357... = 2.285 * 2 pi: the Kaiser length of a 180 dB stop band whose transition is as
    // wide as the hybrid frequency.
    e = std::min(n, static_cast<int32_t>(180.0 * sampleRate /
                                         (hybridFrequency * 14.357078426905355)) |
                        1);
  }
  effectiveLength_ = e;
  float* h = taps_.Data();
  ipp::Zero(h, n);
  const int32_t centre = n / 2;
  const double w = 2.0 * cutoffHz / sampleRate;
  h[centre] = static_cast<float>(w);
  for (int32_t k = 1; k <= e / 2; ++k) {
    const double v = std::sin(std::numbers::pi * w * k) / (std::numbers::pi * k);
    h[centre + k] = h[centre - k] = static_cast<float>(v);
  }
  if (window) ApplyWindow();
}

void ZFFTFilter::ApplyWindow() {
  const int32_t e = std::min(effectiveLength_, taps_.Size());
  if (e <= 0) return;
  window_.Ensure(e, ZSignalWindow::kKaiser, false);
  ipp::Mul(window_.GetValues(), taps_.Data() + taps_.Size() / 2 - e / 2, e);
}

void ZFFTFilter::ToHighPass() {
  const int32_t e = std::min(effectiveLength_, taps_.Size());
  if (taps_.Size() == 0) return;
  ipp::MulC(-1.0f, taps_.Data() + taps_.Size() / 2 - e / 2, e);
  taps_[taps_.Size() / 2] += 1.0f;
}

void ZFFTFilter::Prepare() {
  fftSize_ = FFTSizeForTaps(taps_.Size());
  spectrum_.Resize(fftSize_);
  ipp::Copy(taps_.Data(), spectrum_.Data(), taps_.Size());
  ipp::Zero(spectrum_.Data() + taps_.Size(), fftSize_ - taps_.Size());
  fft_.SetSize(fftSize_);
  fft_.Forward(spectrum_.Data());
}

void ZFFTFilter::MultiplyByComplement(const ZFFTFilter& other) {
  const int32_t taps = other.taps_.Size();
  if (fftSize_ == 0 || taps > fftSize_)
    throw ZException("", "The kernel does not fit the filter's transform.",
                     ZException::kArgumentOutOfRange);
  ipp::AlignedArray<float> complement;
  complement.Resize(fftSize_);
  float* c = complement.Data();
  ipp::Copy(other.taps_.Data(), c, taps);
  ipp::MulC(-1.0f, c, taps);
  if (taps > 0) c[taps / 2] += 1.0f;
  fft_.Forward(c);
  MultiplyPacked(c, spectrum_.Data(), fftSize_);
}

void ZFFTFilter::Free() {
  taps_.Resize(0);
  spectrum_.Resize(0);
  effectiveLength_ = 0;
  fftSize_ = 0;
  fft_.SetSize(0);
}

void ZFFTFilter::Reserve(ZFFTFilterState& state, int32_t count) const {
  if (fftSize_ == 0 || count <= 0) return;
  const int32_t hop = fftSize_ / 2;
  state.overlap_.Grow(hop);
  state.work_.Grow(fftSize_);
  // Input waits for a full hop; output holds up to one hop of lag plus the hops a block
  // completes before it is read out.
  state.input_.Reserve(hop + count);
  state.output_.Reserve(2 * hop + count);
}

void ZFFTFilter::ProcessChannel(ZFFTFilterState& state, const float* in, float* out,
                                int32_t count) {
  if (fftSize_ == 0) {
    if (in != out) ipp::Copy(in, out, count);
    return;
  }
  const int32_t hop = fftSize_ / 2;
  if (state.overlap_.Size() < hop) state.overlap_.Grow(hop);
  if (state.fresh_) {
    state.fresh_ = false;
    state.output_.PushValue(0.0f, hop);
  }
  state.input_.Push(in, count);
  const bool scaled = std::fabs(gain_ - 1.0f) >= 1e-10f;
  while (state.input_.GetCount() >= hop) {
    if (state.work_.Size() < fftSize_) state.work_.Grow(fftSize_);
    float* work = state.work_.Data();
    state.input_.Pop(work, hop);
    ipp::Zero(work + hop, hop);
    fft_.Forward(work);
    MultiplyPacked(spectrum_.Data(), work, fftSize_);
    fft_.Inverse(work);
    if (scaled) ipp::MulC(gain_, work, fftSize_);
    ipp::Add(state.overlap_.Data(), work, hop);
    state.output_.Push(work, hop);
    ipp::Copy(work + hop, state.overlap_.Data(), hop);
  }
  state.output_.Pop(out, count);
}
