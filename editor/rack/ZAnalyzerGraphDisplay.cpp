#include "editor/rack/ZAnalyzerGraphDisplay.h"

#include "draw/ZGeometry.h"
#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kAnalyzerDisplaySize{480, 200};

}  // namespace

ZAnalyzerGraphDisplay::ZAnalyzerGraphDisplay(ZControl& slot)
    : ZGraphDisplay(slot, kAnalyzerKey, kAnalyzerDisplaySize) {}

ZAnalyzerGraphDisplay::~ZAnalyzerGraphDisplay() {
  editor_->AxisScaleX = nullptr;
  editor_->AxisScaleY = nullptr;
}

void ZAnalyzerGraphDisplay::ShowAnalyzer(ZSpectrumAnalyzer& analyzer) {
  curves_ = std::make_unique<ZAnalyzerCurves>(*editor_, analyzer);
  // The level range is the one the curves gave the graph.
  const uint8_t axes = analyzer.SourceOptions;
  editor_->AxisScaleX =
      (axes & ZSpectrumAnalyzer::kLogFrequencyAxis) != 0 ? &frequencyScale_ : nullptr;
  levelScale_ = std::make_unique<ZGraphScale>();
  ZAnalyzerCurves::BuildLevelScale(*levelScale_, editor_->FullRange.minY, editor_->FullRange.maxY);
  editor_->AxisScaleY =
      (axes & ZSpectrumAnalyzer::kLeftLevelAxis) != 0 ? levelScale_.get() : nullptr;
}
