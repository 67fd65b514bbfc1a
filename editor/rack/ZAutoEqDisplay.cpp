#include "editor/rack/ZAutoEqDisplay.h"

#include "core/ZLockable.h"
#include "modules/equalizer/ZAutoEqualizerPlugin.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kAutoEqGraphSize{480, 200};
constexpr int32_t kAutoEqGainPeriod = 6;

}  // namespace

ZAutoEqDisplay::ZAutoEqDisplay(ZControl& slot, ZAutoEqualizerPlugin& equalizer)
    : ZGraphDisplay(slot, "AutoEqualizer", kAutoEqGraphSize),
      equalizer_(equalizer),
      frequencyScale_(20, 20000),
      gainScale_(-kRangeDb, kRangeDb, kAutoEqGainPeriod, ZString("dB")) {
  analysis_ = std::make_unique<ZEqAnalysisLayers>(*editor_, equalizer.Analysis, kRangeDb);
  graph_ = std::make_unique<ZEqualizerGraphLayers>(equalizer.BandPart, nullptr);
  graph_->AddTo(*editor_);
  bands_ = std::make_unique<ZGraphBandLayer>(equalizer.BandPart);
  editor_->AddLayer(*bands_, true);
  editor_->AxisScaleX = &frequencyScale_;
  editor_->AxisScaleY = &gainScale_;
  analysis_->Layer().Follow();
  Link(true);
}

ZAutoEqDisplay::~ZAutoEqDisplay() {
  Link(false);
  // Each layer leaves the editor as it goes; the editor outlives the scales.
  bands_.reset();
  graph_.reset();
  analysis_.reset();
  editor_->AxisScaleX = editor_->AxisScaleY = nullptr;
}

// Under the graph's lock, which the band update on the audio side only tries.
void ZAutoEqDisplay::Link(bool attach) {
  ZLockable& lock = equalizer_.BandPart.GetLock();
  const ZLockGuard guard(lock, true, true);
  equalizer_.BandPart.Display.store(attach ? this : nullptr, std::memory_order_release);
}

bool ZAutoEqDisplay::IsAttached() const {
  return analysis_->Analyzer().IsAttached() ||
         equalizer_.BandPart.Display.load(std::memory_order_acquire) == this;
}

void ZAutoEqDisplay::Invalidate() { editor_->Invalidate(); }

void ZAutoEqDisplay::Tick() {
  analysis_->Analyzer().Tick();
  equalizer_.BandPart.RefreshDisplay();
  // The bands' curves only while the bands filter.
  const bool shapes = equalizer_.BandPart.BandShapeGraphEnabled;
  bool changed = false;
  for (EqShapeCurveLayer& curve : graph_->Curves) {
    if (curve.HasFlags(ZGraphLayer::kVisible) == shapes) continue;
    curve.Flags = static_cast<uint8_t>(shapes ? curve.Flags | ZGraphLayer::kVisible
                                              : curve.Flags & ~ZGraphLayer::kVisible);
    changed = true;
  }
  if (analysis_->Layer().Follow() || changed) editor_->Invalidate();
}
