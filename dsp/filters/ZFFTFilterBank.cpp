#include "dsp/filters/ZFFTFilterBank.h"

#include <algorithm>
#include <cmath>

#include "dsp/filters/ZAnalogCrossover.h"
#include "platform/ipp/IppVector.h"

void ZFFTFilterStates::Resize(int32_t count, bool truncate) {
  while (GetCount() < count) states_.push_back(std::make_unique<ZFFTFilterState>());
  if (count < GetCount() && truncate) Truncate(count);
}

void ZFFTFilterStates::Truncate(int32_t count) {
  if (count >= GetCount()) return;
  states_.resize(static_cast<size_t>(std::max(count, 0)));
  if (states_.empty()) states_.shrink_to_fit();
}

void ZFFTFilterStates::ResetAll() noexcept {
  for (std::unique_ptr<ZFFTFilterState>& state : states_) state->Reset();
}

void ZFFTFilterBank::Resize(int32_t bandCount) {
  bandCount_ = std::max(bandCount, 0);
  while (static_cast<int32_t>(kernels_.size()) < bandCount_)
    kernels_.push_back(std::make_unique<ZFFTFilter>());
  kernels_.resize(static_cast<size_t>(bandCount_));
}

int32_t ZFFTFilterBank::GetLatency() const noexcept {
  if (kernels_.empty()) return 0;
  const ZFFTFilter& first = *kernels_.front();
  return (first.GetLength() + first.GetFFTSize()) / 2;
}

int32_t ZFFTFilterBank::LatencyForTaps(int32_t taps) noexcept {
  return (taps + ZFFTFilter::FFTSizeForTaps(taps)) / 2;
}

void ZFFTFilterBank::DesignFromAnalog(int32_t bandCount, ZAnalogCrossover& analog,
                                      int32_t length) {
  Resize(bandCount);
  fft_.SetSize(length);
  work_.Resize(length);
  float* h = work_.Data();
  ZAnalogCrossoverState state;
  const int32_t half = length / 2;
  for (int32_t b = 0; b < bandCount_; ++b) {
    ZFFTFilter& kernel = Kernel(b);
    kernel.SetLength(length);
    ipp::Zero(h, length);
    h[0] = 1.0f;
    // Each band has records of its own, so one state serves every band.
    analog.RenderBand(state, b, h, h, length);
    fft_.Forward(h);
    // The packed real bins (DC and Nyquist) take their magnitude like the others: a band that
    // the crossover negates would otherwise keep -1 there, and the bands would no longer sum
    // to the delayed input at Nyquist.
    h[0] = std::fabs(h[0]);
    h[1] = std::fabs(h[1]);
    for (int32_t k = 2; k + 1 < length; k += 2) {
      const float m = h[k] * h[k] + h[k + 1] * h[k + 1];
      // Below the smallest normal float the magnitude is taken as 0.
      h[k] = m < 1.17549435e-38f ? 0.0f : m * (1.0f / std::sqrt(m));
      h[k + 1] = 0.0f;
    }
    fft_.Inverse(h);
    if (std::fabs(gain_ - 1.0f) >= 1e-10f) ipp::MulC(gain_, h, length);
    float* taps = kernel.GetTaps();
    ipp::Copy(h + half, taps, length - half);
    ipp::Copy(h, taps + (length - half), half);
    kernel.Prepare();
  }
}

void ZFFTFilterBank::DesignLinearPhase(int32_t bandCount, const double* frequencies,
                                       double sampleRate, int32_t length, bool hybrid) {
  Resize(bandCount);
  if (bandCount_ < 2) return;
  const int32_t taps = (length / 2) | 1;
  for (int32_t j = 0; j + 1 < bandCount_; ++j) {
    Kernel(j).DesignLowPass(static_cast<float>(frequencies[j]), sampleRate, taps,
                            hybrid ? frequencies[j] : -1.0, true);
  }
  const int32_t last = bandCount_ - 1;
  const double top = frequencies[last - 1];
  Kernel(last).DesignLowPass(static_cast<float>(top), sampleRate, taps, hybrid ? top : -1.0,
                             true);
  Kernel(last).ToHighPass();
  // Downwards, so that kernel b - 1 still holds its plain low-pass when band b needs it.
  for (int32_t b = last - 1; b >= 1; --b) {
    Kernel(b).SetLength(length);
    Kernel(b).Prepare();
    Kernel(b).MultiplyByComplement(Kernel(b - 1));
  }
  for (const int32_t b : {last, 0}) {
    ZFFTFilter& kernel = Kernel(b);
    kernel.SetLength(length);
    float* t = kernel.GetTaps();
    std::copy_backward(t, t + length / 2, t + length / 2 + length / 4);
    ipp::Zero(t, length / 4);
    kernel.Prepare();
  }
}
