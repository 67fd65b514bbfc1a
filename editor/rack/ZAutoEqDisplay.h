#pragma once
// ZAutoEqDisplay: the automatic equaliser's graph in its panel: the analyser's live input and
// output spectra, the source and target spectra its captures took, and over them the band
// graph: the bands' response curves per channel, the cut marks, the audition layer and the
// band points, edited under the graph's lock. Axes: frequency and +-24 dB. The analysis panel's controls (the capture
// commands, the analyser's settings) are the module's parameters in the panel.
//
// The display is the band graph's control while it lives: the module feeds its analyser only
// then (unless it analyses when hidden), and a rebuild of the bands repaints it at the next tick.
// While a capture runs or the analysis view is shown the bands are off, and so are their curves.
//
// The analyser runs only while this display is one of its views.
//
// Threads: [main thread] everything; the module feeds the analyser on the audio side.

#include <memory>

#include "editor/rack/ZEqAnalysisLayers.h"
#include "dsp/eq/EqDynamicsDisplay.h"
#include "editor/rack/ZGraphDisplay.h"
#include "views/eq/ZEqualizerGraphLayers.h"
#include "views/eq/ZGraphPointLayer.h"
#include "views/graph/ZGraphScale.h"

class ZAutoEqualizerPlugin;

class ZAutoEqDisplay : public ZGraphDisplay, public EqDisplayView {
 public:
  static constexpr double kRangeDb = 24.0;

  ZAutoEqDisplay(ZControl& slot, ZAutoEqualizerPlugin& equalizer);
  ~ZAutoEqDisplay() override;

  void Tick() override;
  bool IsAttached() const override;
  void Invalidate() override;

  ZAutoEqCurvesLayer& AnalysisLayer() const noexcept { return analysis_->Layer(); }
  ZAnalyzerCurves& Analyzer() const noexcept { return analysis_->Analyzer(); }
  ZGraphBandLayer& Bands() const noexcept { return *bands_; }
  ZEqualizerGraphLayers& Graph() const noexcept { return *graph_; }

 private:
  void Link(bool attach);

  ZAutoEqualizerPlugin& equalizer_;
  ZFrequencyScale frequencyScale_;
  ZGraphScale gainScale_;
  std::unique_ptr<ZEqAnalysisLayers> analysis_;
  std::unique_ptr<ZEqualizerGraphLayers> graph_;
  std::unique_ptr<ZGraphBandLayer> bands_;
};
