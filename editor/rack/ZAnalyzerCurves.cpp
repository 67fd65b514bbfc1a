#include "editor/rack/ZAnalyzerCurves.h"

#include <cmath>

#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "views/analysis/ZSpectrumAnalyzerGraph.h"
#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZGraphScale.h"

namespace {

// Decibels between the level axis's ticks.
constexpr int32_t kLevelStep = 12;

}  // namespace

void ZAnalyzerCurves::BuildLevelScale(ZGraphScale& scale, double floor, double top) {
  if (!(top > floor)) return;
  const auto first = static_cast<int32_t>(std::ceil(floor / kLevelStep)) * kLevelStep;
  for (int32_t level = first; level <= top; level += kLevelStep) {
    ZString text = ZString::FromInteger(level, 10, 0, u' ');
    if (level == 0) text.Append(ZString(" dB"));
    ZCaptionRef caption = ZCaptionRef::FromString(text, ZGraphScale::kLabelFlags);
    caption.Modify().FontIndex = ZGraphEditor::kLabelFont;
    scale.AddTick((level - floor) / (top - floor), caption);
  }
}

ZAnalyzerCurves::ZAnalyzerCurves(ZGraphEditor& editor, ZSpectrumAnalyzer& analyzer)
    : graph_(std::make_unique<ZSpectrumAnalyzerGraph>(analyzer)) {
  graph_->AttachGraph(editor);
  analyzer.AttachView(*graph_);
  for (int32_t channel = 0; channel < 2; ++channel) analyzer.GetChannel(channel).AddListener(frames_);
}

// The frame notice unlinks first, then the graph detaches from the analyser and the editor.
ZAnalyzerCurves::~ZAnalyzerCurves() = default;

void ZAnalyzerCurves::Tick() {
  if (frames_.fresh.exchange(false, std::memory_order_acq_rel)) graph_->Refresh();
}

bool ZAnalyzerCurves::IsAttached() const { return graph_->GetAnalyzer() != nullptr; }
