#include "editor/rack/ZEqAnalysisLayers.h"

#include "views/graph/ZGraphEditor.h"

ZEqAnalysisLayers::ZEqAnalysisLayers(ZGraphEditor& editor, ZAutoEqAnalysis& analysis,
                                     double rangeDb)
    : analyzer_(std::make_unique<ZAnalyzerCurves>(editor, analysis.Analyzer)),
      layer_(std::make_unique<ZAutoEqCurvesLayer>(analysis, rangeDb)) {
  editor.AddLayer(*layer_, false);
}
