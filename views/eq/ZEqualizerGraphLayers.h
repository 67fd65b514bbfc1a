#pragma once
// ZEqualizerGraphLayers: the layers through which a graph editor shows a plain equaliser graph
// over its bands: the response curves of the first and the second channel (every band and the
// cut filters), the audition layer, the high-pass and low-pass marks on the graph's cut-off
// values and, when the graph keeps areas, the areas layer. The layers follow the graph; they
// are added to an editor, which lists them without owning them.

#include <memory>

#include "views/eq/EqShapeCurveLayer.h"
#include "views/eq/ZAutoListenLayer.h"
#include "views/eq/ZFrequencyMarkerLayer.h"
#include "views/eq/ZGraphAreasLayer.h"

class ZEqualizerGraph;
class ZGraphAreas;

class ZEqualizerGraphLayers {
 public:
  // areas: the graph's areas, or null without any.
  ZEqualizerGraphLayers(ZEqualizerGraph& graph, ZGraphAreas* areas);

  // Adds the areas, the curves, the marks and the audition layer to the editor, in that order.
  void AddTo(ZGraphEditor& editor);

  EqShapeCurveLayer Curves[2];
  ZAutoListenLayer AutoListen;
  ZFrequencyMarkerLayer HighPassMark;
  ZFrequencyMarkerLayer LowPassMark;
  std::unique_ptr<ZGraphAreasLayer> Areas;
};
