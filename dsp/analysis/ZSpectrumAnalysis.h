#pragma once
// ZSpectrumAnalysis: the spectrum analysis engine. Blocks of audio fed to an analysis channel are
// framed with overlap, windowed, transformed and turned into magnitude spectra (natural logarithms
// with log averaging), which feed the channel's averagers; a display curve of 1024 points from
// 20 Hz to the highest frequency is formed from them on request.
//
// Inputs above 100 kHz are first low-passed at 24.9 kHz (eighth-order Butterworth) and decimated
// to 50..100 kHz. In multi-resolution mode each of the five levels hands its new samples,
// low-passed at a quarter of its rate and decimated by 2, to the next level, and the display
// curve cross-fades the levels in the logarithmic domain, so that low frequencies get a finer
// frequency resolution.
//
// Threads. Setup, configuration and curve reads wait for the locks they need; FeedChannel, the
// audio side, only tries them: a block that finds the engine or its channel busy is left out of
// the analysis and the channel's frames start afresh. Feeding allocates nothing once the engine is
// set up and the channel configured for its frame size (an unconfigured channel is not analysed).
// Curve reads copy the averagers out under the channel's lock and do the rest in scratch of their
// own, so a frame of another channel may be processed meanwhile; TryGetSpectrumCurve reads without
// waiting at all.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ZArray.h"
#include "core/ZLockable.h"
#include "dsp/analysis/ZSpectrumChannel.h"
#include "dsp/blocks/ZLogSpectrumMap.h"
#include "dsp/filters/ZFFT.h"
#include "dsp/filters/ZFilter.h"
#include "dsp/filters/ZSignalWindow.h"

class ZSpectrumAnalysis {
 public:
  static constexpr int32_t kLevels = ZSpectrumChannel::kLevels;
  static constexpr int32_t kCurvePoints = 1024;
  static constexpr int32_t kCascadeSections = 4;

  ZSpectrumAnalysis();
  ZSpectrumAnalysis(const ZSpectrumAnalysis&) = delete;
  ZSpectrumAnalysis& operator=(const ZSpectrumAnalysis&) = delete;
  virtual ~ZSpectrumAnalysis() = default;

  // N a power of two; highest in Hz; timeResolution 0..1 shortens the window from N samples
  // towards 20 ms. The channels keep their configuration until configured again.
  void SetupAnalysis(double sampleRate, int32_t fftSize, int32_t highest, double timeResolution);
  // Sizes the channel's levels and averagers for the current N and discards frames in progress;
  // averagers whose size stays keep their contents.
  void ConfigureChannel(ZSpectrumChannel& channel, const ZSpectrumChannelOptions& options);
  void ConfigureChannel(ZSpectrumChannel& channel) { ConfigureChannel(channel, {}); }
  void ResetChannel(ZSpectrumChannel& channel);

  // [audio thread] Analyses n samples of x on the channel.
  void FeedChannel(ZSpectrumChannel& channel, const float* x, int32_t n);

  // out: 1024 linear levels of the channel's curve of the kind (ZSpectrumAverager::Kind), after
  // Deharmonize with amount; zeros when the kind is off or the channel is not configured for N.
  virtual void GetSpectrumCurve(ZSpectrumChannel& channel, float* out, int32_t kind,
                                double amount);
  // The same without waiting: false, with out untouched, when set-up or the channel's frame
  // processing holds the locks now (the caller keeps the curve it has and asks again).
  bool TryGetSpectrumCurve(ZSpectrumChannel& channel, float* out, int32_t kind, double amount);
  // Stresses the bins whose second and third harmonics carry energy, by amount 0..1; the
  // loudest bin keeps its level. work: n + 3 floats.
  static void Deharmonize(float* s, int32_t n, double amount, float* work);

  // Peak emphasis: bins other than the spectrum's peaks within threshold dB of its maximum are
  // attenuated by 10^(-6 amount); 0 turns it off.
  void SetPeakDetection(double amount, double thresholdDb) {
    peakDetection_.store(amount, std::memory_order_relaxed);
    peakThreshold_.store(thresholdDb, std::memory_order_relaxed);
  }
  // Window type 0..8 (ZSignalWindow) and Kaiser attenuation, for the next SetupAnalysis.
  void SetWindow(int32_t type, double kaiserAttenuation);

  int32_t GetFFTSize() const { return fft_.GetSize(); }
  int32_t GetWindowLength() const { return window_->GetCount(); }
  int32_t GetDecimationFactor() const { return decimation_; }
  double GetInputSampleRate() const { return inputRate_; }
  double GetEffectiveSampleRate() const { return effectiveRate_; }
  // Frequencies of the display points for the layers.
  const ZLogSpectrumMap& GetMainMap() const { return mainMap_; }
  const ZLogSpectrumMap& GetLevelMap(int32_t level) const { return levelMaps_[level]; }

  // Lower end of the level axis in dB, for the display layers.
  double LevelFloor = -120.0;

  // Display points of each level and the bounds of the cross-fades between them.
  static constexpr int32_t kFirst[kLevels] = {613, 408, 203, 0, 0};
  static constexpr int32_t kLast[kLevels] = {1023, 818, 613, 408, 203};
  static constexpr int32_t kFade[kLevels + 1] = {1023, 818, 613, 408, 203, 0};

 private:
  void SetupLevel(ZSpectrumChannel& channel, int32_t level, int32_t count, double frameRate);
  void ReleaseLevel(ZSpectrumChannel& channel, int32_t level);
  // Level-0 samples in, frames out; under both locks.
  void Collect(ZSpectrumChannel& channel, const float* x, int32_t n);
  void ProcessFrame(ZSpectrumChannel& channel, int32_t level);
  void HandDown(ZSpectrumChannel& channel, int32_t level);
  void ComputeSpectrum(ZSpectrumChannel& channel, float* frame, int32_t level);
  void Emphasize(float* spectrum, int32_t h) const;
  bool FetchCurve(ZSpectrumChannel& channel, float* out, int32_t kind, double amount, bool wait);
  // The averagers' output of level into the display's copy; false without such an averager.
  // logarithms: whether the copy holds logarithms, as with log averaging or an empty averager.
  bool CopyOut(ZSpectrumChannel& channel, int32_t level, int32_t kind, bool& logarithms);
  float* DisplayRow(int32_t level) {
    const auto h = static_cast<size_t>(fft_.GetSize() / 2);
    return displayRows_.Data() + static_cast<size_t>(level) * h;
  }
  // Turns level's copy into the magnitudes that the maps read, after Deharmonize.
  void PrepareRow(int32_t level, bool logarithms, double amount);
  void MultiResolutionCurve(float* out, double amount, const bool* logarithms);

  // Waited for by set-up, configuration and curve reads; never taken by the audio thread.
  ZCriticalSection setupLock_;
  // Guards the buffers that every channel's frames share; the audio thread only tries it.
  ZCriticalSection feedLock_;

  double inputRate_ = 0.0;
  double effectiveRate_ = 0.0;
  int32_t decimation_ = 1;
  std::atomic<double> peakDetection_{0.0};
  std::atomic<double> peakThreshold_{-40.0};
  ZFFT fft_;
  int32_t windowType_ = ZSignalWindow::kHann;
  double kaiserAttenuation_ = 170.0;
  // Shared with the analyses that use the same window; never null.
  std::shared_ptr<const ZSignalWindow> window_;
  float fftGain_ = 0.0f;
  // Unset: every frame, spectrum and scratch run writes what it then reads.
  ZAlignedArray<float> frame_;
  ZAlignedArray<float> spectrum_;
  // The decimated input, and the samples one level hands down to the next: apart, since a level
  // hands down while the input is still being collected.
  ZAlignedArray<float> inputScratch_;
  ZAlignedArray<float> levelScratch_;
  ZFilter inputCascade_[kCascadeSections];
  ZFilter levelCascade_[kCascadeSections];

  ZLogSpectrumMap mainMap_;
  ZLogSpectrumMap levelMaps_[kLevels];
  // The display's own copies of the averagers' outputs (one row of N / 2 per level) and
  // Deharmonize's work. Unset: a curve read copies every row it reads and Deharmonize writes its
  // work before it reads it, so their pages stay out of memory until a display reads a curve.
  ZAlignedArray<float> displayRows_;
  ZAlignedArray<float> harmonicWork_;
  alignas(32) float curveWork_[kCurvePoints] = {};
};
