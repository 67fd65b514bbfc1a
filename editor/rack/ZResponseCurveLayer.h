#pragma once
// ZResponseCurveLayer: one channel of the programmable filter's response graph: the response
// its VisualizerShapeGraph computes at each paint, as a filled curve with a line over ln 20 ..
// ln 20000 Hz by -60 .. +20 dB (or the editor's view of those with the zoom flags).
//
// Threads: [main thread] everything.

#include <cstdint>

#include "draw/ZDrawer.h"
#include "views/graph/ZGraphLayer.h"

class VisualizerShapeGraph;

class ZResponseCurveLayer : public ZGraphLayer {
 public:
  explicit ZResponseCurveLayer(VisualizerShapeGraph& graph);

  void UpdateMapping(ZGraphEditor& editor) override;
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;

  // The level in dB drawn at a pixel column: 0 dB while hidden or without a response, else the
  // response there, clamped to -60 .. +20 dB.
  double LevelAtColumn(int32_t x) const;
  double LevelToRow(double level) const noexcept { return (level - dbLow_) * pixelsPerDb_ + y2_; }

  VisualizerShapeGraph& Graph;
  float LineAlpha = 1.0f;
  int32_t LineWidth = 2;
  float FillAlpha = 0.3f;
  double BaseLevel = 0.0;

 private:
  ZGraphPoints points_;
  double lnLow_ = 0.0;
  double pixelsPerLn_ = 0.0;
  double lnPerPixel_ = 0.0;
  double x1_ = 0.0;
  double dbLow_ = -60.0;
  double pixelsPerDb_ = 0.0;
  double y2_ = 0.0;
};
