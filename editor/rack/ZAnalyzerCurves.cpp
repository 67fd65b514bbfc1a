#include "editor/rack/ZAnalyzerCurves.h"

#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "views/analysis/ZSpectrumAnalyzerGraph.h"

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
