#pragma once
// ZEqAnalysisLayers: an equaliser analysis on a module display's graph editor: the analyser's
// live spectra, and over them the spectra and curves the analysis keeps. Made before the
// display's own layers, so that both lie under them; the curves leave the editor before the
// spectra.
//
// Threads: [main thread] everything.

#include <memory>

#include "editor/rack/ZAnalyzerCurves.h"
#include "editor/rack/ZAutoEqCurvesLayer.h"

class ZGraphEditor;

class ZEqAnalysisLayers {
 public:
  ZEqAnalysisLayers(ZGraphEditor& editor, ZAutoEqAnalysis& analysis, double rangeDb);

  ZAnalyzerCurves& Analyzer() const noexcept { return *analyzer_; }
  ZAutoEqCurvesLayer& Layer() const noexcept { return *layer_; }

 private:
  // In this order: the curves go first.
  std::unique_ptr<ZAnalyzerCurves> analyzer_;
  std::unique_ptr<ZAutoEqCurvesLayer> layer_;
};
