#pragma once
// ZSpectrumAnalyzer: the spectrum analyser and sonogram of one place that shows a spectrum (a tap
// of the editor, an equaliser module, the compressor, the crossover). It owns the analysis engine
// and its two channels, decides what is fed (route and feeding gate), keeps the display settings
// with their stored form, the prefilter weighting and the smoothing bank, and tells the views
// attached to it what to show.
//
// Routes: "Source" read through the owner's availability flags gives a route 0..5; routes 0..2
// feed one signal (input, output, side-chain) distributed by the channel mode, routes 3..5 two
// signals (input and output, input and side-chain, output and side-chain), the first into
// channel 0 and the second into channel 1.
//
// Threads. Set-up, display updates and the smoothing rebuild hold the owner lock (the analyser's
// own lock when the owner gives none) and then the main lock; the audio side only tries the main
// lock and leaves a block out when it is busy. Views read curves on the GUI thread through
// FetchLayerCurve, which never waits. A view detaches itself when it is destroyed.
//
// The equaliser modules also use the capture side: accumulators that SetupCapture keeps at the
// module's rate and that CaptureBlock feeds; their stored form is StoreModuleSettings.

#include <array>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/ZLockable.h"
#include "dsp/analysis/ZAnalyzerCurveDisplay.h"
#include "dsp/analysis/ZSpectrumAccumulator.h"
#include "dsp/analysis/ZSpectrumAnalysis.h"
#include "dsp/blocks/ZVariableSmoother.h"
#include "dsp/curves/ZEnvelope.h"
#include "values/ZViewRange.h"

class ZSpectrumAnalyzer;
struct ZStoreContext;

// A graph view that shows an analyser. It detaches itself on destruction.
class ZSpectrumAnalyzerView {
 public:
  ZSpectrumAnalyzerView() = default;
  ZSpectrumAnalyzerView(const ZSpectrumAnalyzerView&) = delete;
  ZSpectrumAnalyzerView& operator=(const ZSpectrumAnalyzerView&) = delete;
  virtual ~ZSpectrumAnalyzerView();

  ZSpectrumAnalyzer* GetAnalyzer() const { return analyzer_; }
  // [GUI thread] On attaching: the analyser's view flags (kLogFrequencyAxis, kLeftLevelAxis,
  // kRightLevelAxis, kViewOptions).
  virtual void SetViewOptions(uint8_t flags) = 0;
  // [GUI thread] The analyser's level range (floor to 0 dB) on the sides given, and its colours.
  virtual void ShowLevelRange(bool left, bool right, double floor) = 0;
  virtual void SetAxisColors(uint32_t axisColor, uint32_t gridColor) = 0;
  virtual void Invalidate() = 0;

 private:
  friend class ZSpectrumAnalyzer;
  ZSpectrumAnalyzer* analyzer_ = nullptr;
};

// What one display layer shows, as ApplyDisplaySettings and UpdateDisplay leave it.
struct ZAnalyzerLayerLook {
  bool visible = false;
  float alpha = 0.75f;
  float line = 1.0f;
  float fill = 1.0f;
  int32_t lineWidth = 1;
  bool peaks = false;
  bool colorBand = false;
  bool colorBandFill = false;
  // 0xAARRGGBB; with alpha 0 the layer keeps its automatic colour (colour index 1).
  uint32_t color = 0;
  int32_t colorIndex = 0;
  bool rainbow = false;
  float rainbowAlpha = 0.6f;
  // Row of the colour band among the stacked bands, -1 without one.
  int32_t bandRow = -1;
};

class ZSpectrumAnalyzer : public ZSpectrumAnalysis {
 public:
  enum ChannelMode : int32_t { kLeft = 0, kRight = 1, kMix = 2, kLeftAndRight = 3 };
  // Flags byte.
  static constexpr uint8_t kSideChainSourceOffered = 0x02;
  static constexpr uint8_t kInputSourceOffered = 0x04;
  static constexpr uint8_t kLogFrequencyAxis = 0x08;
  static constexpr uint8_t kLeftLevelAxis = 0x10;
  static constexpr uint8_t kRightLevelAxis = 0x20;
  static constexpr uint8_t kViewOptions = 0x40;
  static constexpr int32_t kDefaultFFTSize = 8192;
  static constexpr int32_t kCurveLayers = 8;
  static constexpr int32_t kKinds = 4;
  static constexpr int32_t kMinFFTSizePow = 9;
  static constexpr int32_t kMaxFFTSizePow = 15;
  static constexpr int32_t kMaxOverlapPow = 6;

  ZSpectrumAnalyzer();
  ~ZSpectrumAnalyzer() override;

  // --- Set-up and display ---
  // [set-up] The engine for the rate (FFT 2048 with "SuperResolution", else 2^FFTSizePow), then
  // UpdateDisplay(reconfigure). Nothing below 1 Hz.
  void Setup(double sampleRate, bool reconfigure);
  // After a settings change: prefilter, channel configuration (with reconfigure), layer
  // visibility, running flags, display settings.
  void UpdateDisplay(bool reconfigure);
  // The smoothing bank from "Smoothness" (capped at 1) and "MinSmoothness".
  void UpdateSmoothing();
  void ApplyDisplaySettings();
  // Multiplies the 1024 values by the prefilter curve while the analyser runs and the prefilter
  // is active.
  virtual void ApplyPrefilter(float* curve) const;
  // A channel of the owner's (not owned; it outlives the analyser or is removed first) that
  // UpdateDisplay configures with the analyser's options: all four kinds for kind -1, else that
  // kind alone. The owner feeds it.
  void AddExternalChannel(ZSpectrumChannel& channel, int32_t kind);
  void RemoveExternalChannel(ZSpectrumChannel& channel);
  // 0..5 from "Source" and the availability flags.
  int32_t GetRoute() const;
  // Two curves are shown: channel mode "Left and right" or a two-signal route.
  bool ShowsTwoCurves() const;

  // --- Views [GUI thread] ---
  void AttachView(ZSpectrumAnalyzerView& view);
  void DetachView(ZSpectrumAnalyzerView& view);
  int32_t GetViewCount() const { return viewCount_.load(std::memory_order_acquire); }
  // Asks every attached view to repaint.
  void InvalidateViews();
  // The display settings of the last UpdateDisplay, when DeferDisplaySettings held it back.
  void ApplyPendingDisplaySettings();
  // The curve of curve layer 0..7 (channel layer % 2, kind layer / 2) after Deharmonize and the
  // prefilter; false, out untouched, when the engine is busy.
  bool FetchLayerCurve(int32_t layer, float* out);

  // --- Feeding [audio thread] ---
  // One block of input, output and side-chain channels (any may be null) by route.
  void ProcessAudio(const float* const* inputs, const float* const* outputs,
                    const float* const* sideChain, int32_t count, int32_t channelCount) noexcept;
  // The crossover's taps: before processing (input, side-chain) and after it (output).
  void FeedInputTap(const float* const* inputs, const float* const* sideChain, int32_t count,
                    int32_t channelCount) noexcept;
  void FeedOutputTap(const float* const* outputs, int32_t count, int32_t channelCount) noexcept;
  // channels into analysis channel target (0, 1; reduced to one channel by the mode) or, with
  // target -1, distributed by the channel mode.
  void Feed(const float* const* channels, int32_t count, int32_t channelCount,
            int32_t target) noexcept;
  bool IsRunning() const {
    return running_.load(std::memory_order_acquire) ||
           sonogramRunning_.load(std::memory_order_acquire);
  }

  // --- Storage ---
  // The settings into or from the context's item. Loading never changes the document it reads
  // and clamps what the analyser cannot use.
  void Store(const ZStoreContext& context);
  // The equaliser modules' form: "Source", "ChannelMode" (a number), "Alpha", "Freeze" and
  // "EnableWhenHidden"; missing keys load "Source" 3, the default alpha and "Mix".
  void StoreModuleSettings(const ZStoreContext& context);

  // --- Capture side of the equaliser modules ---
  void AddAccumulator(ZSpectrumAccumulator* accumulator, int32_t curve);
  // [set-up, or the audio thread's re-setup: allocates nothing once set up] The rate for every
  // accumulator; reset forgets what they hold. Callers hold the owner lock.
  void SetupCapture(double sampleRate, bool reset);
  // One block into accumulator by the channel mode ("Right" of a mono block reads its only
  // channel, "Mix" and "Left and right" the mean). Unless forced, nothing while the gate is shut.
  void CaptureBlock(const float* const* channels, int32_t count, int32_t channelCount,
                    ZSpectrumAccumulator& accumulator, bool force) noexcept;

  // The lock configuration holds: the owner's, or the analyser's own.
  ZLockable& GetOwnerLock() {
    ZLockable* lock = Lock.load(std::memory_order_acquire);
    return lock != nullptr ? *lock : ownLock_;
  }
  ZSpectrumChannel& GetChannel(int32_t index) { return channels_[index & 1]; }
  bool IsPrefilterActive() const { return prefilterActive_; }
  const float* GetPrefilterCurve() const { return prefilter_.data(); }
  int32_t GetAppliedChannelMode() const { return appliedMode_.load(std::memory_order_relaxed); }
  int32_t GetLevelScaleBuilds() const { return levelScaleBuilds_; }
  const std::vector<double>& GetLevelTicks() const { return levelTicks_; }

  // --- Links, flags and settings ---
  // Not owned; the plug-in's processing lock for a tap analyser, the module's lock otherwise.
  // A set-up on the host's thread sets it while the editor paints with it.
  std::atomic<ZLockable*> Lock{nullptr};
  // Set when the owner sets up on a thread other than its views' (a tap of the plug-in's feed,
  // set up with the plug-in): the layer looks and the views' axes then follow at the GUI's next
  // ApplyPendingDisplaySettings, never from under a paint.
  bool DeferDisplaySettings = false;
  uint8_t SourceOptions = kLogFrequencyAxis | kLeftLevelAxis | kViewOptions;
  double SampleRate = 0.0;
  // The accumulators' FFT size.
  int32_t FFTSize = kDefaultFFTSize;

  bool Enabled = true;
  int32_t Source = 1;
  bool SuperResolution = false;
  int32_t ViewType = 0;
  int32_t ResolutiondB = -60;
  int32_t FFTSizePow = 12;
  int32_t OverlapPow = 2;
  int32_t WindowType = 2;
  double Slope = 3.0;
  double Gain = 0.0;
  double Deharmonize = 0.0;
  double Decay = 0.0;
  double AverageLength = 0.3;
  double Smoothness = 0.05;
  double MinSmoothness = 1.0;
  double TimeResolution = 0.0;
  double PeakDetection = 0.0;
  double PeakDetectionThreshold = -40.0;
  // "AnalyzerChannelMode"; read by the audio thread.
  std::atomic<int32_t> Mode{kMix};
  std::atomic<bool> Freeze{false};
  bool Normalize = true;
  bool NormalizeAbove0 = true;
  bool MaximizedSmoothing = false;
  bool LogAveraging = true;
  std::atomic<bool> EnableWhenHidden{false};
  float SharedPeak = 1.0f;
  bool UsePeakMax = true;
  bool SonogramEnabled = false;
  float SonogramAlpha = 1.0f;
  bool RainbowEnabled = true;
  float RainbowAlpha = 0.6f;
  float Alpha = 0.75f;
  float AlphaDefault = 0.75f;
  std::array<bool, kKinds> CurveEnabled = {true, false, false, false};
  std::array<ZAnalyzerCurveDisplay, kKinds> CurveDisplays;
  ZAnalyzerCurveDisplay ComparisonDisplay;
  std::array<float, kSpectrumCurvePoints> ComparisonCurve{};
  bool ComparisonEnable = false;
  uint32_t AxisColor = 0;
  uint32_t GridColor = 0;
  ZLevelColorList Colors = kDefaultLevelColors;
  ZEnvelope Prefiltering;
  double Depth = 1.0;
  ZEnvelope SmoothnessEnv;
  // The zoom of the analyser's graph, kept here so that it is saved with the owner's settings.
  ZViewRange Zoom;
  ZVariableSmoother Smoother;
  // Set by the equaliser modules' smoothness creators; read by their displays.
  uint8_t SmoothnessOption = 0;

  // What the layers show.
  std::array<ZAnalyzerLayerLook, kCurveLayers> CurveLayers;
  ZAnalyzerLayerLook ComparisonLayer;
  bool SonogramVisible = false;
  float SonogramLayerAlpha = 0.75f;

  std::vector<ZSpectrumAccumulator*> Accumulators;
  std::vector<int32_t> AccumulatorCurves;

 private:
  bool GatePasses(bool outputTap) const;
  void FeedRoute(int32_t route, const float* const* inputs, const float* const* outputs,
                 const float* const* sideChain, int32_t count, int32_t channelCount) noexcept;
  void BuildPrefilter();
  void ConfigureChannels(bool active);
  void LookFromRecord(ZAnalyzerLayerLook& look, const ZAnalyzerCurveDisplay& record,
                      uint32_t color) const;

  ZCriticalSection ownLock_;
  ZCriticalSection mainLock_;
  std::array<ZSpectrumChannel, 2> channels_;
  std::array<float, kSpectrumCurvePoints> prefilter_{};
  bool prefilterActive_ = false;
  std::atomic<bool> running_{false};
  std::atomic<bool> sonogramRunning_{false};
  std::array<bool, kKinds> appliedKinds_{};
  std::atomic<int32_t> appliedMode_{kMix};
  int32_t appliedFloor_ = 0;
  bool floorApplied_ = false;
  int32_t levelScaleBuilds_ = 0;
  std::vector<double> levelTicks_;
  std::vector<ZSpectrumAnalyzerView*> views_;
  std::vector<std::pair<ZSpectrumChannel*, int32_t>> externalChannels_;
  std::atomic<int32_t> viewCount_{0};
  std::atomic<bool> displayPending_{false};
};
