#include "editor/rack/ZAutoEqDisplay.h"

#include "modules/equalizer/ZAutoEqualizerPlugin.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kAutoEqGraphSize{480, 200};
constexpr int32_t kAutoEqGainPeriod = 6;

}  // namespace

ZAutoEqDisplay::ZAutoEqDisplay(ZControl& slot, ZAutoEqualizerPlugin& equalizer)
    : ZGraphDisplay(slot, "AutoEqualizer", kAutoEqGraphSize),
      frequencyScale_(20, 20000),
      gainScale_(-kRangeDb, kRangeDb, kAutoEqGainPeriod, ZString("dB")) {
  analyzer_ = std::make_unique<ZAnalyzerCurves>(*editor_, equalizer.Analysis.Analyzer);
  analysis_ = std::make_unique<ZAutoEqCurvesLayer>(equalizer.Analysis, kRangeDb);
  editor_->AddLayer(*analysis_, false);
  graph_ = std::make_unique<ZEqualizerGraphLayers>(equalizer.BandPart, nullptr);
  graph_->AddTo(*editor_);
  bands_ = std::make_unique<ZGraphBandLayer>(equalizer.BandPart);
  editor_->AddLayer(*bands_, true);
  editor_->AxisScaleX = &frequencyScale_;
  editor_->AxisScaleY = &gainScale_;
  analysis_->Follow();
}

ZAutoEqDisplay::~ZAutoEqDisplay() {
  // Each layer leaves the editor as it goes; the editor outlives the scales.
  bands_.reset();
  graph_.reset();
  analysis_.reset();
  analyzer_.reset();
  editor_->AxisScaleX = editor_->AxisScaleY = nullptr;
}

void ZAutoEqDisplay::Tick() {
  analyzer_->Tick();
  if (analysis_->Follow()) editor_->Invalidate();
}
