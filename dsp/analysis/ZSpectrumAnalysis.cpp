#include "dsp/analysis/ZSpectrumAnalysis.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/kernels/ZVecKernelTable.h"
#include "platform/ipp/IppVector.h"

namespace {

// The four sections of an eighth-order Butterworth low-pass.
constexpr double kButterworthQ[ZSpectrumAnalysis::kCascadeSections] = {
    2.5629154477, 0.8999762231, 0.6013448869, 0.5097955791};
// Decimated input samples filtered at a time.
constexpr int32_t kInputChunk = 1024;
// ln(10) / 20: dB to a natural-log factor.
constexpr double kThresholdLnPerDb = 0.11512925464970228;

void SetupAnalysisLowPass(ZFilter* sections, double frequency, double sampleRate) {
  for (int32_t i = 0; i < ZSpectrumAnalysis::kCascadeSections; ++i)
    sections[i].Setup(ZFilter::LowPass, 0.0, frequency, sampleRate, kButterworthQ[i]);
}

void ClearCascadeStates(ZFilterState* states) {
  std::fill(states, states + ZSpectrumAnalysis::kCascadeSections, ZFilterState{});
}

// The input decimation factor: a power of two that brings rates above 100 kHz to 50..100 kHz.
int32_t InputDecimationFor(double rate) {
  if (rate <= 100000.0) return 1;
  int32_t d = static_cast<int32_t>(rate);
  if (d < 150000)
    d /= 50000;
  else
    d = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(std::ceil(d / 50000.0))));
  return rate / d >= 50000.0 ? d : d / 2;
}

}  // namespace

ZSpectrumAnalysis::ZSpectrumAnalysis()
    : window_(ZSignalWindow::Shared(0, ZSignalWindow::kHann, false, kaiserAttenuation_)) {}

void ZSpectrumAnalysis::SetWindow(int32_t type, double kaiserAttenuation) {
  const ZLockGuard setup(setupLock_, true, true);
  windowType_ = type;
  kaiserAttenuation_ = kaiserAttenuation;
}

void ZSpectrumAnalysis::SetupAnalysis(double sampleRate, int32_t fftSize, int32_t highest,
                                      double timeResolution) {
  ZFFT::CheckSize(fftSize);
  const ZLockGuard setup(setupLock_, true, true);
  const ZLockGuard feed(feedLock_, true, true);
  inputRate_ = sampleRate;
  decimation_ = InputDecimationFor(sampleRate);
  if (decimation_ > 1) SetupAnalysisLowPass(inputCascade_, 24900.0, static_cast<float>(sampleRate));
  effectiveRate_ = sampleRate / decimation_;

  const int32_t n = fftSize;
  fft_.SetSize(n);
  const int32_t e = std::min(n, static_cast<int32_t>(effectiveRate_ * 0.02));
  const double t = 1.0 - timeResolution;
  int32_t length = e + static_cast<int32_t>(t * t * (n - e));
  length = std::max(std::min(n, length), e);
  // As ZSignalWindow::Ensure: made again only for another length or type.
  if (!window_->IsBuiltFor(length, windowType_))
    window_ = ZSignalWindow::Shared(length, windowType_, false, kaiserAttenuation_);
  fftGain_ = 1.0f / window_->GetSum();

  frame_.Resize(n);
  spectrum_.Resize(n / 2);
  inputScratch_.Resize(kInputChunk);
  levelScratch_.Resize(n);
  mainMap_.Setup(n, kCurvePoints, effectiveRate_, 20.0, highest);
  SetupAnalysisLowPass(levelCascade_, 1.0, 4.0);
  const float* f = mainMap_.GetFrequencies();
  for (int32_t level = 0; level < kLevels; ++level)
    levelMaps_[level].Setup(n, kLast[level] - kFirst[level] + 1, effectiveRate_ / (1 << level),
                            f[kFirst[level]], f[kLast[level]]);
  displayRows_.Resize(kLevels * (n / 2));
  harmonicWork_.Resize(n / 2 + 3);
}

void ZSpectrumAnalysis::ConfigureChannel(ZSpectrumChannel& channel,
                                         const ZSpectrumChannelOptions& o) {
  const ZLockGuard setup(setupLock_, true, true);
  const ZLockGuard guard(channel.lock_, true, true);
  const int32_t n = fft_.GetSize();
  if (n == 0) return;
  // A frame must move on by at least one group of four samples.
  const double overlap = std::clamp(o.overlap, 0.0, 1.0 - 4.0 / n);
  channel.time_ = o.time;
  channel.keep_ = static_cast<int32_t>(n * overlap) & ~3;
  channel.multiResolution_ = o.multiResolution;
  channel.logAveraging_ = o.logAveraging;
  const int32_t levels = o.multiResolution ? kLevels : 1;
  for (int32_t level = 0; level < levels; ++level) {
    for (int32_t k = 0; k < ZSpectrumChannel::kKinds; ++k) {
      std::unique_ptr<ZSpectrumAverager>& averager = channel.averagers_[level][k];
      if (!o.kinds[k])
        averager.reset();
      else if (!averager)
        averager = ZSpectrumAverager::Create(k);
    }
    const double frameRate = effectiveRate_ / (1 << level) / ((1.0 - overlap) * n);
    int32_t count = static_cast<int32_t>(o.time * frameRate);
    if (count < 2) count = 1;
    SetupLevel(channel, level, count, frameRate);
  }
  for (int32_t level = levels; level < kLevels; ++level) ReleaseLevel(channel, level);
  ClearCascadeStates(channel.inputCascade_);
  // The last sample of every group of f is kept, so that m samples fed in any blocks give m / f.
  channel.decimationPhase_ = decimation_ - 1;
  channel.restart_ = false;
}

void ZSpectrumAnalysis::SetupLevel(ZSpectrumChannel& channel, int32_t level, int32_t count,
                                   double frameRate) {
  const int32_t n = fft_.GetSize();
  ZSpectrumLevel& l = channel.levels_[level];
  l.frame.Resize(n);
  l.fill = 0;
  ClearCascadeStates(l.cascade);
  for (const std::unique_ptr<ZSpectrumAverager>& averager : channel.averagers_[level])
    if (averager) averager->Setup(count, n, frameRate);
}

void ZSpectrumAnalysis::ReleaseLevel(ZSpectrumChannel& channel, int32_t level) {
  ZSpectrumLevel& l = channel.levels_[level];
  l.frame.Resize(0);
  l.fill = 0;
  for (std::unique_ptr<ZSpectrumAverager>& averager : channel.averagers_[level]) averager.reset();
}

void ZSpectrumAnalysis::ResetChannel(ZSpectrumChannel& channel) {
  const ZLockGuard guard(channel.lock_, true, true);
  const int32_t levels = channel.multiResolution_ ? kLevels : 1;
  for (int32_t level = 0; level < levels; ++level)
    for (const std::unique_ptr<ZSpectrumAverager>& averager : channel.averagers_[level])
      if (averager) averager->Reset();
}

void ZSpectrumAnalysis::FeedChannel(ZSpectrumChannel& channel, const float* x, int32_t n) {
  if (n <= 0) return;
  const ZTryLockGuard feed(feedLock_, true);
  const ZTryLockGuard guard(channel.lock_, true);
  if (!feed.Held() || !guard.Held()) {
    channel.restart_ = true;
    return;
  }
  if (fft_.GetSize() == 0 || channel.GetFrameSize() != fft_.GetSize()) return;
  if (channel.restart_.exchange(false))
    for (ZSpectrumLevel& level : channel.levels_) level.fill = 0;
  const int32_t f = decimation_;
  if (f < 2) {
    Collect(channel, x, n);
    return;
  }
  float* scratch = inputScratch_.Data();
  while (n > 0) {
    const int32_t take = std::min(n, inputScratch_.Count());
    VecProcessFloatAsDouble(inputCascade_, channel.inputCascade_, kCascadeSections, x, scratch,
                            take, false);
    int32_t kept = 0;
    int32_t j = channel.decimationPhase_;
    for (; j < take; j += f) scratch[kept++] = scratch[j];
    channel.decimationPhase_ = j - take;
    Collect(channel, scratch, kept);
    x += take;
    n -= take;
  }
}

void ZSpectrumAnalysis::Collect(ZSpectrumChannel& channel, const float* x, int32_t n) {
  const int32_t size = fft_.GetSize();
  ZSpectrumLevel& level = channel.levels_[0];
  while (n > 0) {
    const int32_t take = std::min(n, size - level.fill);
    ipp::Copy(x, level.frame.Data() + level.fill, take);
    level.fill += take;
    if (level.fill == size) ProcessFrame(channel, 0);
    x += take;
    n -= take;
  }
}

void ZSpectrumAnalysis::ProcessFrame(ZSpectrumChannel& channel, int32_t level) {
  const int32_t n = fft_.GetSize();
  const int32_t keep = channel.keep_;
  ZSpectrumLevel& l = channel.levels_[level];
  if (level < kLevels - 1 && channel.multiResolution_) HandDown(channel, level);
  // The oldest samples of the buffer are analysed.
  const int32_t length = window_->GetCount();
  float* frame = frame_.Data();
  ipp::Mul(l.frame.Data(), window_->GetValues(), frame, length);
  ipp::Zero(frame + length, n - length);
  fft_.Forward(frame);
  ComputeSpectrum(channel, frame, level);
  ipp::Move(l.frame.Data() + n - keep, l.frame.Data(), keep);
  l.fill = keep;
  if (level == 0)
    for (ZSpectrumListener* listener : channel.listeners_) listener->FrameCompleted(channel);
}

void ZSpectrumAnalysis::HandDown(ZSpectrumChannel& channel, int32_t level) {
  const int32_t n = fft_.GetSize();
  ZSpectrumLevel& l = channel.levels_[level];
  ZSpectrumLevel& next = channel.levels_[level + 1];
  const float* source = l.frame.Data() + channel.keep_;
  float* scratch = levelScratch_.Data();
  for (int32_t r = (n - channel.keep_) / 2; r > 0;) {
    const int32_t take = std::min(r, n - next.fill);
    VecProcessFloatAsDouble(levelCascade_, l.cascade, kCascadeSections, source, scratch, 2 * take,
                            false);
    float* to = next.frame.Data() + next.fill;
    for (int32_t i = 0; i < take; ++i) to[i] = scratch[2 * i];
    next.fill += take;
    source += 2 * take;
    r -= take;
    if (next.fill == n) ProcessFrame(channel, level + 1);
  }
}

void ZSpectrumAnalysis::ComputeSpectrum(ZSpectrumChannel& channel, float* frame, int32_t level) {
  const int32_t h = fft_.GetSize() / 2;
  float* spectrum = spectrum_.Data();
  // Without the Nyquist term the first pair's magnitude is that of the DC term.
  frame[1] = 0.0f;
  ipp::Magnitude(frame, spectrum, h);
  ipp::MulC(fftGain_, spectrum, h);
  Emphasize(spectrum, h);
  if (channel.logAveraging_)
    for (int32_t i = 0; i < h; ++i) spectrum[i] = std::log(std::max(spectrum[i], 1e-10f));
  for (const std::unique_ptr<ZSpectrumAverager>& averager : channel.averagers_[level])
    if (averager) averager->Process(spectrum);
}

void ZSpectrumAnalysis::Emphasize(float* s, int32_t h) const {
  const double p = peakDetection_.load(std::memory_order_relaxed);
  if (!(p > 1e-10)) return;
  const float threshold = static_cast<float>(
      ipp::Max(s, h) * std::exp(kThresholdLnPerDb * peakThreshold_.load(std::memory_order_relaxed)));
  const auto g = static_cast<float>(std::exp2(-19.931568569324174 * p));
  int32_t start = 0;
  if (2 * h >= 10)
    for (int32_t i = 2; i <= h - 3; ++i)
      if (s[i] > threshold && s[i] > s[i - 1] && s[i - 1] > s[i - 2] && s[i] > s[i + 1] &&
          s[i + 1] > s[i + 2]) {
        ipp::MulC(g, s + start, i - start);
        start = i + 1;
      }
  ipp::MulC(g, s + start, h - start);
}
