#include "dsp/analysis/ZSpectrumAverager.h"

#include <algorithm>

#include "platform/ipp/IppVector.h"

namespace {

// ln(1e-4): quieter frames stay out of the long-term average.
constexpr float kLongTermGate = -9.210340372f;

// The mean of frames summed spectra, or the floor before the first.
void OutputMean(const float* sum, int32_t frames, float* out, int32_t h) {
  if (frames < 1)
    ipp::Set(ZSpectrumAverager::kLogFloor, out, h);
  else
    ipp::MulC(sum, static_cast<float>(1.0 / frames), out, h);
}

}  // namespace

std::unique_ptr<ZSpectrumAverager> ZSpectrumAverager::Create(int32_t kind) {
  switch (kind) {
    case MovingAverage:
      return std::make_unique<ZSpectrumMovingAverage>();
    case LongTermAverage:
      return std::make_unique<ZSpectrumLongTermAverage>();
    case DecayingPeak:
      return std::make_unique<ZSpectrumDecayingPeak>();
    default:
      return std::make_unique<ZSpectrumMaximum>();
  }
}

bool ZSpectrumAverager::Resize(int32_t h, float value) {
  if (h == bins_.Size()) return false;
  bins_.Resize(h);
  ipp::Set(value, bins_.Data(), h);
  return true;
}

void ZSpectrumMovingAverage::Setup(int32_t count, int32_t fftSize, double) {
  const int32_t h = fftSize / 2;
  count = std::max(count, 1);
  if (h == bins_.Size() && count == count_) return;
  bins_.Resize(h);
  ipp::Zero(bins_.Data(), h);
  // A row is read only once written (Process), so the history is never cleared: the rows of a
  // long window stay out of memory until frames fill them.
  history_ = ipp::AlignedArray<float>();
  history_.Reserve(count * h);
  count_ = count;
  filled_ = 0;
  ring_ = 0;
}

void ZSpectrumMovingAverage::Reset() {
  ipp::Zero(bins_.Data(), bins_.Size());
  filled_ = 0;
}

void ZSpectrumMovingAverage::Process(const float* s) {
  const int32_t h = bins_.Size();
  if (count_ < 1) return;
  float* oldest = history_.Data() + static_cast<size_t>(ring_) * static_cast<size_t>(h);
  float* sum = bins_.Data();
  // Until the window is full the oldest row holds no frame since the set-up or reset.
  if (filled_ < count_)
    for (int32_t i = 0; i < h; ++i) sum[i] += s[i];
  else
    for (int32_t i = 0; i < h; ++i) sum[i] = (sum[i] - oldest[i]) + s[i];
  ipp::Copy(s, oldest, h);
  ring_ = (ring_ + 1) % count_;
  filled_ = std::min(filled_ + 1, count_);
}

void ZSpectrumMovingAverage::Output(float* out) const {
  OutputMean(bins_.Data(), filled_, out, bins_.Size());
}

void ZSpectrumLongTermAverage::Setup(int32_t, int32_t fftSize, double) {
  if (Resize(fftSize / 2, 0.0f)) frames_ = 0;
}

void ZSpectrumLongTermAverage::Reset() {
  ipp::Zero(bins_.Data(), bins_.Size());
  frames_ = 0;
}

void ZSpectrumLongTermAverage::Process(const float* s) {
  if (ipp::Max(s, bins_.Size()) < kLongTermGate) return;
  ipp::Add(s, bins_.Data(), bins_.Size());
  ++frames_;
}

void ZSpectrumLongTermAverage::Output(float* out) const {
  OutputMean(bins_.Data(), frames_, out, bins_.Size());
}

void ZSpectrumHold::Reset() {
  ipp::Set(kEmptyHold, bins_.Data(), bins_.Size());
  empty_ = true;
}

void ZSpectrumHold::Output(float* out) const { ipp::Copy(bins_.Data(), out, bins_.Size()); }

void ZSpectrumHold::SetupHold(int32_t fftSize) {
  if (Resize(fftSize / 2, kEmptyHold)) empty_ = true;
}

void ZSpectrumHold::Hold(const float* s) {
  float* held = bins_.Data();
  const int32_t h = bins_.Size();
  for (int32_t i = 0; i < h; ++i) held[i] = std::max(held[i], s[i]);
  empty_ = false;
}

void ZSpectrumDecayingPeak::Setup(int32_t, int32_t fftSize, double frameRate) {
  SetupHold(fftSize);
  decay_ = static_cast<float>(-1.0 / frameRate);
}

void ZSpectrumDecayingPeak::Process(const float* s) {
  float* held = bins_.Data();
  const int32_t h = bins_.Size();
  for (int32_t i = 0; i < h; ++i) held[i] += decay_;
  Hold(s);
}

void ZSpectrumMaximum::Setup(int32_t, int32_t fftSize, double) { SetupHold(fftSize); }

void ZSpectrumMaximum::Process(const float* s) { Hold(s); }
