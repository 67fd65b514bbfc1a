#include "dsp/analysis/ZSpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "dsp/blocks/ZScratchPiece.h"
#include "dsp/curves/ZEnvelopeCurve.h"

namespace {

constexpr double kLowestLogFrequency = 1.3010299956639813;
constexpr double kHighestLogFrequency = 4.301029995663981;

// The mean of all channels into out for n samples from offset.
void MixChannels(const float* const* channels, int32_t channelCount, int32_t offset, int32_t n,
                 float* out) noexcept {
  std::copy(channels[0] + offset, channels[0] + offset + n, out);
  for (int32_t c = 1; c < channelCount; ++c)
    for (int32_t i = 0; i < n; ++i) out[i] += channels[c][offset + i];
  const float scale = 1.0f / static_cast<float>(channelCount);
  for (int32_t i = 0; i < n; ++i) out[i] *= scale;
}

}  // namespace

ZSpectrumAnalyzerView::~ZSpectrumAnalyzerView() {
  if (analyzer_ != nullptr) analyzer_->DetachView(*this);
}

ZSpectrumAnalyzer::ZSpectrumAnalyzer()
    : CurveDisplays{ZAnalyzerCurveDisplay(0xFF000F25u, 0xFF00347Fu),
                    ZAnalyzerCurveDisplay(0xFF051D00u, 0xFF1B7F00u),
                    ZAnalyzerCurveDisplay(0xFF280000u, 0xFFBF0000u),
                    ZAnalyzerCurveDisplay(0xFF281400u, 0xFFBF5000u)},
      ComparisonDisplay(0xFFBF0000u, 0xFFBF0000u) {
  CurveDisplays[0].Peaks = true;
  CurveDisplays[0].ShowColorValues = true;
  ComparisonDisplay.Fill = 0.3f;
  ComparisonDisplay.LineWidth = 2;
  Prefiltering.MinX = kLowestLogFrequency;
  Prefiltering.MaxX = kHighestLogFrequency;
  Prefiltering.MinY = -80.0;
  Prefiltering.MaxY = 20.0;
  Prefiltering.SetLine(0.0, 0.0);
  SmoothnessEnv.SetLine(1.0, 0.0);
  UpdateSmoothing();
}

ZSpectrumAnalyzer::~ZSpectrumAnalyzer() {
  const ZLockGuard lock(mainLock_, true, true);
  for (ZSpectrumAnalyzerView* view : views_) view->analyzer_ = nullptr;
}

int32_t ZSpectrumAnalyzer::GetRoute() const {
  static constexpr int32_t kInputOnly[6] = {0, 1, 3, 3, 3, 3};
  static constexpr int32_t kSideChainOnly[6] = {1, 2, 5, 1, 1, 1};
  const bool input = (SourceOptions & kInputSourceOffered) != 0;
  const bool side = (SourceOptions & kSideChainSourceOffered) != 0;
  const int32_t source = std::clamp(Source, 0, 5);
  if (input && side) return source;
  if (input) return kInputOnly[source];
  if (side) return kSideChainOnly[source];
  return 1;
}

bool ZSpectrumAnalyzer::ShowsTwoCurves() const {
  return GetAppliedChannelMode() == kLeftAndRight || GetRoute() >= 3;
}

void ZSpectrumAnalyzer::Setup(double sampleRate, bool reconfigure) {
  if (!(sampleRate >= 1.0)) return;
  {
    const ZLockGuard owner(GetOwnerLock(), true, true);
    const ZLockGuard main(mainLock_, true, true);
    SampleRate = sampleRate;
    SetWindow(std::clamp(WindowType, 0, 8), 0.0);
    const int32_t pow = std::clamp(FFTSizePow, kMinFFTSizePow, kMaxFFTSizePow);
    SetupAnalysis(sampleRate, SuperResolution ? 2048 : 1 << pow, 20000, TimeResolution);
  }
  UpdateDisplay(reconfigure);
}

void ZSpectrumAnalyzer::BuildPrefilter() {
  if (Depth > 1e-10 && Prefiltering.IsConstant(0.0)) {
    prefilterActive_ = false;
    return;
  }
  prefilterActive_ = true;
  if (Prefiltering.GetPointCount() == 0) {
    prefilter_.fill(1.0f);
    return;
  }
  ZEnvelopeCurve curve;
  curve.Build(Prefiltering, true, true);
  const double step = (Prefiltering.MaxX - Prefiltering.MinX) / (kSpectrumCurvePoints - 1);
  const float depth = static_cast<float>(Depth);
  for (int32_t i = 0; i < kSpectrumCurvePoints; ++i) {
    const float level = static_cast<float>(curve.Evaluate(Prefiltering.MinX + step * i));
    prefilter_[static_cast<size_t>(i)] = std::exp(-level * depth * 0.115129254758358f);
  }
}

void ZSpectrumAnalyzer::AddExternalChannel(ZSpectrumChannel& channel, int32_t kind) {
  externalChannels_.emplace_back(&channel, kind);
}

void ZSpectrumAnalyzer::RemoveExternalChannel(ZSpectrumChannel& channel) {
  const ZLockGuard main(mainLock_, true, true);
  std::erase_if(externalChannels_, [&channel](const auto& entry) { return entry.first == &channel; });
}

void ZSpectrumAnalyzer::ConfigureChannels(bool active) {
  SetPeakDetection(PeakDetection, PeakDetectionThreshold);
  ZSpectrumChannelOptions options;
  options.time = AverageLength;
  options.overlap = 1.0 - 1.0 / static_cast<double>(1 << std::clamp(OverlapPow, 0, kMaxOverlapPow));
  options.multiResolution = SuperResolution;
  options.logAveraging = LogAveraging;
  for (int32_t k = 0; k < kKinds; ++k) {
    options.kinds[k] = active && CurveEnabled[static_cast<size_t>(k)];
    appliedKinds_[static_cast<size_t>(k)] = options.kinds[k];
  }
  ZSpectrumChannelOptions shown = options;
  // The sonogram shows channel 0's moving average.
  if (SonogramEnabled) shown.kinds[0] = true;
  appliedMode_.store(std::clamp(Mode.load(std::memory_order_relaxed), 0, 3),
                     std::memory_order_relaxed);
  if (SonogramEnabled || active || EnableWhenHidden.load(std::memory_order_relaxed)) {
    for (ZSpectrumChannel& channel : channels_) {
      ConfigureChannel(channel, shown);
      ResetChannel(channel);
    }
  }
  for (const auto& [external, kind] : externalChannels_) {
    ZSpectrumChannelOptions own = options;
    for (int32_t k = 0; k < kKinds; ++k) own.kinds[k] = kind < 0 || kind == k;
    ConfigureChannel(*external, own);
  }
  const bool single = GetAppliedChannelMode() != kLeftAndRight && GetRoute() < 3;
  for (int32_t layer = 0; layer < kCurveLayers; ++layer) {
    const bool on = appliedKinds_[static_cast<size_t>(layer / 2)];
    CurveLayers[static_cast<size_t>(layer)].visible = active && on && !(single && layer % 2 == 1);
  }
  SonogramVisible = SonogramEnabled;
}

void ZSpectrumAnalyzer::UpdateDisplay(bool reconfigure) {
  if (!(GetInputSampleRate() >= 1.0)) return;
  const bool active = Enabled;
  if (reconfigure) {
    const ZLockGuard owner(GetOwnerLock(), true, true);
    const ZLockGuard main(mainLock_, true, true);
    if (active || SonogramEnabled) BuildPrefilter();
    ConfigureChannels(active);
  } else if (active || SonogramEnabled) {
    const ZLockGuard main(mainLock_, true, true);
    BuildPrefilter();
  }
  running_.store(active, std::memory_order_release);
  sonogramRunning_.store(SonogramEnabled, std::memory_order_release);
  ComparisonLayer.visible = ComparisonEnable;
  if (DeferDisplaySettings)
    displayPending_.store(true, std::memory_order_release);
  else
    ApplyDisplaySettings();
}

void ZSpectrumAnalyzer::ApplyPendingDisplaySettings() {
  if (displayPending_.exchange(false, std::memory_order_acq_rel)) ApplyDisplaySettings();
}

void ZSpectrumAnalyzer::UpdateSmoothing() {
  const ZLockGuard owner(GetOwnerLock(), true, true);
  const double widest = std::min(1024.0 * Smoothness, 1024.0);
  Smoother.SetWidths(MinSmoothness * widest, widest);
}

void ZSpectrumAnalyzer::LookFromRecord(ZAnalyzerLayerLook& look,
                                       const ZAnalyzerCurveDisplay& record, uint32_t color) const {
  look.alpha = Alpha;
  look.line = record.Line;
  look.fill = record.Fill;
  look.lineWidth = record.LineWidth;
  look.colorBand = record.ShowColorValues;
  look.colorBandFill = record.ShowColorValuesFill;
  look.rainbow = RainbowEnabled;
  look.rainbowAlpha = RainbowAlpha;
  if (color < 0x1000000u) {
    look.colorIndex = 1;
    look.color &= 0x00FFFFFFu;
  } else {
    look.colorIndex = 0;
    look.color = color;
  }
}

void ZSpectrumAnalyzer::ApplyDisplaySettings() {
  const bool two = ShowsTwoCurves();
  int32_t row = 0;
  const auto giveRow = [&row](ZAnalyzerLayerLook& look) {
    look.bandRow = -1;
    if (look.visible && look.colorBand && !look.colorBandFill) look.bandRow = row++;
  };
  for (int32_t k = 0; k < kKinds; ++k) {
    const ZAnalyzerCurveDisplay& record = CurveDisplays[static_cast<size_t>(k)];
    ZAnalyzerLayerLook& first = CurveLayers[static_cast<size_t>(2 * k)];
    ZAnalyzerLayerLook& second = CurveLayers[static_cast<size_t>(2 * k + 1)];
    LookFromRecord(first, record, two ? record.Color0 : record.Color1);
    first.peaks = record.Peaks;
    LookFromRecord(second, record, record.Color1);
    second.peaks = false;
    giveRow(first);
    giveRow(second);
  }
  LookFromRecord(ComparisonLayer, ComparisonDisplay, ComparisonDisplay.Color0);
  ComparisonLayer.peaks = false;
  giveRow(ComparisonLayer);
  SonogramLayerAlpha = Alpha * SonogramAlpha;
  if (views_.empty()) return;
  LevelFloor = ResolutiondB;
  if (!floorApplied_ || ResolutiondB != appliedFloor_) {
    levelTicks_.clear();
    for (int32_t level = ResolutiondB; level <= 0; level += 10) levelTicks_.push_back(level);
    ++levelScaleBuilds_;
  }
  appliedFloor_ = ResolutiondB;
  floorApplied_ = true;
  for (ZSpectrumAnalyzerView* view : views_) {
    view->ShowLevelRange((SourceOptions & kLeftLevelAxis) != 0,
                         (SourceOptions & kRightLevelAxis) != 0, ResolutiondB);
    view->SetAxisColors(AxisColor, GridColor);
    view->Invalidate();
  }
}

void ZSpectrumAnalyzer::ApplyPrefilter(float* curve) const {
  if (!IsRunning() || !prefilterActive_) return;
  for (int32_t i = 0; i < kSpectrumCurvePoints; ++i) curve[i] *= prefilter_[static_cast<size_t>(i)];
}

void ZSpectrumAnalyzer::AttachView(ZSpectrumAnalyzerView& view) {
  if (view.analyzer_ == this) return;
  if (view.analyzer_ != nullptr) view.analyzer_->DetachView(view);
  {
    const ZLockGuard main(mainLock_, true, true);
    views_.push_back(&view);
    view.analyzer_ = this;
    view.SetViewOptions(static_cast<uint8_t>(
        SourceOptions & (kLogFrequencyAxis | kLeftLevelAxis | kRightLevelAxis | kViewOptions)));
    viewCount_.store(static_cast<int32_t>(views_.size()), std::memory_order_release);
  }
  ApplyDisplaySettings();
}

void ZSpectrumAnalyzer::DetachView(ZSpectrumAnalyzerView& view) {
  const ZLockGuard main(mainLock_, true, true);
  std::erase(views_, &view);
  if (view.analyzer_ == this) view.analyzer_ = nullptr;
  viewCount_.store(static_cast<int32_t>(views_.size()), std::memory_order_release);
}

void ZSpectrumAnalyzer::InvalidateViews() {
  for (ZSpectrumAnalyzerView* view : views_) view->Invalidate();
}

bool ZSpectrumAnalyzer::FetchLayerCurve(int32_t layer, float* out) {
  if (layer < 0 || layer >= kCurveLayers) return false;
  if (!TryGetSpectrumCurve(channels_[static_cast<size_t>(layer % 2)], out, layer / 2, Deharmonize))
    return false;
  ApplyPrefilter(out);
  return true;
}

bool ZSpectrumAnalyzer::GatePasses(bool outputTap) const {
  const bool hidden = EnableWhenHidden.load(std::memory_order_relaxed);
  if (!IsRunning() && (outputTap || !hidden)) return false;
  if (!hidden &&
      (viewCount_.load(std::memory_order_acquire) < 1 || Freeze.load(std::memory_order_relaxed)))
    return false;
  return true;
}

void ZSpectrumAnalyzer::Feed(const float* const* channels, int32_t count, int32_t channelCount,
                             int32_t target) noexcept {
  if (channels == nullptr || count <= 0 || channelCount <= 0) return;
  const ZTryLockGuard main(mainLock_, true);
  if (!main.Held()) return;
  const int32_t mode = std::clamp(Mode.load(std::memory_order_relaxed), 0, 3);
  if (target < 0 && mode == kLeftAndRight) {
    FeedChannel(channels_[0], channels[0], count);
    FeedChannel(channels_[1], channels[channelCount >= 2 ? 1 : 0], count);
    return;
  }
  ZSpectrumChannel& channel = channels_[target == 1 ? 1 : 0];
  if (channelCount == 1 || mode == kLeft || mode == kRight) {
    FeedChannel(channel, channels[mode == kRight && channelCount >= 2 ? 1 : 0], count);
    return;
  }
  alignas(32) float mix[detail::kScratchPiece];
  for (int32_t offset = 0; offset < count; offset += detail::kScratchPiece) {
    const int32_t n = std::min(detail::kScratchPiece, count - offset);
    MixChannels(channels, channelCount, offset, n, mix);
    FeedChannel(channel, mix, n);
  }
}

void ZSpectrumAnalyzer::FeedRoute(int32_t route, const float* const* inputs,
                                  const float* const* outputs, const float* const* sideChain,
                                  int32_t count, int32_t channelCount) noexcept {
  const float* const* single[3] = {inputs, outputs, sideChain};
  if (route < 3) {
    Feed(single[route], count, channelCount, -1);
    return;
  }
  const float* const* first = route == 5 ? outputs : inputs;
  const float* const* second = route == 3 ? outputs : sideChain;
  Feed(first, count, channelCount, 0);
  Feed(second, count, channelCount, 1);
}

void ZSpectrumAnalyzer::ProcessAudio(const float* const* inputs, const float* const* outputs,
                                     const float* const* sideChain, int32_t count,
                                     int32_t channelCount) noexcept {
  if (!GatePasses(false)) return;
  const ZTryLockGuard main(mainLock_, true);
  if (!main.Held()) return;
  FeedRoute(GetRoute(), inputs, outputs, sideChain, count, channelCount);
}

void ZSpectrumAnalyzer::FeedInputTap(const float* const* inputs, const float* const* sideChain,
                                     int32_t count, int32_t channelCount) noexcept {
  if (!GatePasses(false)) return;
  const ZTryLockGuard main(mainLock_, true);
  if (!main.Held()) return;
  switch (GetRoute()) {
    case 0: Feed(inputs, count, channelCount, -1); break;
    case 2: Feed(sideChain, count, channelCount, -1); break;
    case 3: Feed(inputs, count, channelCount, 0); break;
    case 4:
      Feed(inputs, count, channelCount, 0);
      Feed(sideChain, count, channelCount, 1);
      break;
    case 5: Feed(sideChain, count, channelCount, 1); break;
    default: break;
  }
}

void ZSpectrumAnalyzer::FeedOutputTap(const float* const* outputs, int32_t count,
                                      int32_t channelCount) noexcept {
  if (!GatePasses(true)) return;
  const ZTryLockGuard main(mainLock_, true);
  if (!main.Held()) return;
  if ((SourceOptions & (kInputSourceOffered | kSideChainSourceOffered)) == 0) {
    Feed(outputs, count, channelCount, -1);
    return;
  }
  switch (GetRoute()) {
    case 1: Feed(outputs, count, channelCount, -1); break;
    case 3: Feed(outputs, count, channelCount, 1); break;
    case 5: Feed(outputs, count, channelCount, 0); break;
    default: break;
  }
}

void ZSpectrumAnalyzer::AddAccumulator(ZSpectrumAccumulator* accumulator, int32_t curve) {
  Accumulators.push_back(accumulator);
  AccumulatorCurves.push_back(curve);
}

void ZSpectrumAnalyzer::SetupCapture(double sampleRate, bool reset) {
  if (!(sampleRate > 0.0)) return;
  SampleRate = sampleRate;
  for (ZSpectrumAccumulator* accumulator : Accumulators)
    accumulator->Setup(sampleRate, FFTSize, reset);
}

void ZSpectrumAnalyzer::CaptureBlock(const float* const* channels, int32_t count,
                                     int32_t channelCount, ZSpectrumAccumulator& accumulator,
                                     bool force) noexcept {
  if (!force && (viewCount_.load(std::memory_order_acquire) < 1 ||
                 Freeze.load(std::memory_order_relaxed)))
    return;
  if (count <= 0 || channelCount <= 0) return;
  const int32_t mode = Mode.load(std::memory_order_relaxed);
  if (mode != kMix || channelCount < 2) {
    // A mono block has no second channel: "Right" then reads the only one there is.
    accumulator.Accumulate(channels[mode == kRight && channelCount >= 2 ? 1 : 0], count);
    return;
  }
  alignas(32) float mix[detail::kScratchPiece];
  for (int32_t offset = 0; offset < count; offset += detail::kScratchPiece) {
    const int32_t n = std::min(detail::kScratchPiece, count - offset);
    MixChannels(channels, channelCount, offset, n, mix);
    accumulator.Accumulate(mix, n);
  }
}
