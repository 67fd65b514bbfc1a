#include "views/meters/ZMeters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "core/ZLockable.h"
#include "gui/ZControl.h"
#include "gui/layouts/ZLayout.h"
#include "io/ZXMLItem.h"
#include "views/meters/ZGraphMeter.h"
#include "views/meters/ZMeter.h"

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

constexpr ZMeterAxisType kAxisTypes[] = {
    {ZAxisText::kPercent, 0.0, 1.0},        {ZAxisText::kPercent, -1.0, 1.0},
    {ZAxisText::kSquaredGainDb, 0.0, 1.0},  {ZAxisText::kSignedDb, -48.0, 48.0},
    {ZAxisText::kSignedDb, -80.0, 0.0},     {ZAxisText::kSignedDb, -40.0, 0.0},
    {ZAxisText::kLU, -18.0, 9.0},           {ZAxisText::kLU, -36.0, 18.0},
    {ZAxisText::kLU, -54.0, 27.0},
};

void Repaint(ZControl* control) {
  if (control != nullptr) control->Invalidate();
}

// A control laid out again and repainted with its window.
void Relayout(ZControl* control) {
  if (control == nullptr) return;
  control->RequestRelayout();
  control->Invalidate();
}

}  // namespace

ZMeters::ZMeters() {
  for (size_t i = 0; i < guideLayers_.size(); ++i)
    guideLayers_[i] = std::make_unique<ZMeterGuideLayer>(guides[i]);
}

ZMeters::~ZMeters() = default;

void ZMeters::AddGraphSource(std::unique_ptr<ZMeterSource> source) {
  if (source == nullptr) return;
  source->SetOwner(this);
  // Set up before any feed reaches it: a feed is let in once the source is registered.
  if (sampleRate_ >= 1.0) source->Setup(shownChannels, sampleRate_);
  sources_.push_back(std::move(source));
}

void ZMeters::AddSource(std::unique_ptr<ZMeterSource> source) { AddGraphSource(std::move(source)); }

void ZMeters::AddBarMeter(std::unique_ptr<ZBarMeter> meter) {
  if (meter == nullptr) return;
  ZBarMeter& m = *meter;
  m.host = this;
  barMeters_.push_back(std::move(meter));
  m.SetChannelCount(shownChannels);
  ZControl* panel = linkedHost != nullptr ? linkedHost->barPanel : barPanel;
  if (panel == nullptr) return;
  ZControl* control = m.CreateControl(panel);
  if (control == nullptr || panel->layouts.empty()) return;
  ZLayout& layout = *panel->layouts.back();
  layout.Attach(*control);
  auto* spacer = new ZControl(panel, ZString("spacer"));  // owned by the panel
  spacer->layoutRatio = {0, 0};
  layout.Attach(*spacer);
}

void ZMeters::AddMeter(std::unique_ptr<ZGraphMeter> meter) {
  if (meter == nullptr) return;
  meter->host = this;
  graphMeters_.push_back(std::move(meter));
}

void ZMeters::RepaintDisplays() {
  Repaint(displayA);
  Repaint(displayB);
}

void ZMeters::Reset() {
  {
    const ZLockGuard guard = ZLockGuard::FromPointer(lock, true, true);
    for (const std::unique_ptr<ZMeterSource>& source : sources_) source->Reset();
    for (const std::unique_ptr<ZBarMeter>& meter : barMeters_) meter->ResetSource();
  }
  RepaintDisplays();
}

void ZMeters::Prepare(int32_t channels, double rate) {
  firstShownChannel = std::max(0, std::min(firstShownChannel, channels - maximumChannels));
  shownChannels = std::min(channels, maximumChannels);
  SetSampleRate(rate);
}

void ZMeters::PrepareAsPanelHost(const ZString& hostName, int32_t channels, double rate) {
  name = hostName;
  Prepare(channels, rate > 0.0 ? rate : 48000.0);
  keepAlive = std::make_unique<ZEventLinks>();
  editorPresent.store(true);
}

int32_t ZMeters::SamplesPerPixelOf(double seconds, double rate) {
  const int32_t n = static_cast<int32_t>(std::nearbyint(seconds * rate));
  return n < 2 ? 1 : n;
}

int32_t ZMeters::PeriodFrameSize(double rate) {
  const int64_t n = std::llround(0.08533333333333333 * rate);
  if (n < 1) return 0;
  const int64_t b = n < 3 ? n : static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(n)));
  return static_cast<int32_t>(std::llabs(b - n) < std::llabs(b / 2 - n) ? b : b / 2);
}

const ZMeterAxisType* ZMeters::AxisType(int32_t type) {
  return type >= 1 && type <= 9 ? &kAxisTypes[type - 1] : nullptr;
}

void ZMeters::SetSampleRate(double rate) {
  sampleRate_ = rate;
  samplesPerPixel.store(SamplesPerPixelOf(secondsPerPixel, rate), kRelaxed);
  if (rate >= 1.0) {
    for (const std::unique_ptr<ZMeterSource>& source : sources_) source->Setup(shownChannels, rate);
    for (const std::unique_ptr<ZBarMeter>& meter : barMeters_) meter->SetChannelCount(shownChannels);
    for (const std::unique_ptr<ZGraphMeter>& meter : graphMeters_)
      meter->SetChannelCount(shownChannels);
  }
  SetupPeriodDetector();
  RepaintDisplays();
}

void ZMeters::SetupPeriodDetector() {
  if ((optionFlags & kStoreDetectSecondsPerPixel) == 0 || periodDetector == nullptr) return;
  ZPeriodDetector& d = *periodDetector;
  ZPitchEstimator& e = d.estimator;
  constexpr double kOverlap = 0.8;
  d.frameTime = 0.001;
  if (std::fabs(e.GetStabilizationTime() - 0.001) >= 1e-10) {
    e.SetStabilizationTime(0.001);
    e.UpdateStabilization();
  }
  if (std::fabs(e.GetOverlapFraction() - kOverlap) >= 1e-10 && !d.frame.empty())
    e.Setup(kOverlap, sampleRate_, static_cast<int32_t>(d.frame.size()));
  if (std::fabs(e.GetSmoothingSpeed() - 0.75) >= 1e-10) {
    e.SetSmoothingSpeed(0.75);
    e.UpdateSmoothing();
  }
  d.floorValue = 20.0;
  if (sampleRate_ < 1.0) return;
  const int32_t size = PeriodFrameSize(sampleRate_);
  if (static_cast<int32_t>(d.frame.size()) != size) d.frame.resize(static_cast<size_t>(size));
  e.Setup(kOverlap, sampleRate_, size);
  std::fill(d.frame.begin(), d.frame.end(), 0.0f);
}

bool ZMeters::CommonGate() const noexcept {
  return editorPresent.load(kRelaxed) && !frozen.load(kRelaxed) && enabled.load(kRelaxed) &&
         (timeGraphVisible.load(kRelaxed) || keepAlive != nullptr);
}

bool ZMeters::ShouldFeedSource(const ZBarMeter& meter) const {
  return CommonGate() && !(InTimeGraphMode() && timeGraphHost != nullptr) && meter.active;
}

bool ZMeters::ShouldFeedMeter(const ZGraphMeter& meter) const {
  if (!CommonGate()) return false;
  if (processHiddenGraphs.load(kRelaxed)) return true;
  if (!InTimeGraphMode() && timeGraphHost != nullptr) return false;
  return meter.active && meter.visible;
}

// The meter lists change on the GUI thread; the audio side never walks them.
bool ZMeters::ShouldFeedMeter(const ZMeterSource&) const { return CommonGate(); }

void ZMeters::UpdateDisplay() {
  if (sampleRate_ < 1.0) return;
  if (timeGraphHost != nullptr)
    timeGraphVisible.store(timeGraphHost->size.x > 0 && timeGraphHost->size.y > 0 &&
                               timeGraphHost->IsVisibleInTree(),
                           kRelaxed);
  if (!CommonGate()) return;
  const bool graphMode = InTimeGraphMode();
  if (timeGraphHost == nullptr || graphMode)
    for (const std::unique_ptr<ZGraphMeter>& meter : graphMeters_) meter->Refresh();
  if (timeGraphHost == nullptr || !graphMode)
    for (const std::unique_ptr<ZBarMeter>& meter : barMeters_) meter->Update();
  RepaintDisplays();
}

void ZMeters::UpdateHistories() {
  if (timeGraph == nullptr) return;
  const ZRect plot = timeGraph->PlotRect();
  const int32_t width = std::max(plot.x2 - plot.x1 + 1, 0);
  for (const std::unique_ptr<ZGraphMeter>& meter : graphMeters_) meter->UpdateHistory(width);
  hostLayer.sweepPosition = sweepPosition.load(kRelaxed);
}

void ZMeters::RelayoutBarPanel() { Relayout(barPanel); }

void ZMeters::UpdateTimeGraphLayout() {
  if (viewSwitcher == nullptr) return;
  const bool on = enabled.load(kRelaxed);
  const bool graphMode = InTimeGraphMode();
  if (timeGraphHost != nullptr) {
    ZControl* shown = barPanel;
    if (!on) {
      shown = disabledView;
    } else if (graphMode) {
      shown = timeGraphHost;
      if (!processHiddenGraphs.load(kRelaxed)) {
        const ZLockGuard guard = ZLockGuard::FromPointer(lock, true, true);
        const int32_t position = sweepPosition.load(kRelaxed);
        for (const std::unique_ptr<ZMeterSource>& source : sources_)
          source->SetHistoryPosition(position);
      }
    }
    for (ZControl* child : viewSwitcher->children) child->SetVisible(child == shown);
  }
  for (ZControl* control : enabledControls)
    if (control != nullptr) control->SetEnabled(on);
  if (timeGraphHost != nullptr)
    for (ZControl* control : timeGraphControls) control->SetEnabled(on && graphMode);
  RelayoutBarPanel();
  RepaintDisplays();
}

void ZMeters::UpdateTimeGraphScales() {
  UpdateTimeGraphLayout();
  if (timeGraph != nullptr) {
    for (int32_t axis = 0; axis < 2; ++axis) {
      const ZMeterAxisType* type = AxisType(axis == 0 ? leftScaleType : rightScaleType);
      if (type != nullptr)
        timeGraph->SetVerticalAxis(axis, true, type->minimum, type->maximum, type->text);
      else
        timeGraph->SetVerticalAxis(axis, false, 0.0, 1.0, ZAxisText::kPercent);
    }
    timeGraph->Invalidate();
  }
  samplesPerPixel.store(SamplesPerPixelOf(secondsPerPixel, sampleRate_), kRelaxed);
  if (!editorPresent.load(kRelaxed)) return;
  for (const std::unique_ptr<ZBarMeter>& meter : barMeters_) meter->UpdateLayout();
  for (const std::unique_ptr<ZGraphMeter>& meter : graphMeters_) meter->ApplyCurveSettings();
  RelayoutBarPanel();
}
