#include "views/eq/ZEqualizerGraphLayers.h"

#include "dsp/eq/ZEqualizerGraph.h"
#include "views/graph/ZGraphEditor.h"

ZEqualizerGraphLayers::ZEqualizerGraphLayers(ZEqualizerGraph& graph, ZGraphAreas* areas)
    : Curves{EqShapeCurveLayer(&graph), EqShapeCurveLayer(&graph)}, AutoListen(&graph) {
  Curves[1].Channel = 1;
  for (EqShapeCurveLayer& curve : Curves) curve.FillAlpha = 0.4f;
  HighPassMark.Value = graph.HighPassFrequency;
  LowPassMark.Value = graph.LowPassFrequency;
  if (areas != nullptr) Areas = std::make_unique<ZGraphAreasLayer>(*areas);
}

void ZEqualizerGraphLayers::AddTo(ZGraphEditor& editor) {
  if (Areas != nullptr) editor.AddLayer(*Areas, false);
  for (EqShapeCurveLayer& curve : Curves) editor.AddLayer(curve, false);
  editor.AddLayer(HighPassMark, false);
  editor.AddLayer(LowPassMark, false);
  editor.AddLayer(AutoListen, false);
}
