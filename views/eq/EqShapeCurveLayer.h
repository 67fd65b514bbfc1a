#pragma once
// EqShapeCurveGraph, EqShapeCurveLayer: the plain equaliser graph's response curve over the
// editor's frequency axis (log10 20..20000 Hz) and its gain range: one response per pixel column
// of the visible plot, a translucent fill to the FillBaseline row and a line on top. The graph's
// two unbound layers show the left and the right channel with every band and the cut filters; a
// band's own layer (EqShapeCurveLayer::Of) shows that band alone.
//
// Threads: [GUI thread] everything; see EqShapeGraph for the lock.

#include <cstdint>

#include "draw/ZDrawer.h"
#include "views/eq/EqCurvePaint.h"
#include "views/eq/EqShapeGraph.h"

class EqShapeCurveGraph : public EqShapeGraph {
 public:
  using EqShapeGraph::EqShapeGraph;

  // The mapping over the equaliser axis and the owner's display range; nothing without Owner.
  void UpdateMapping(ZGraphEditor& editor) override;
  // The owner's display range (-24..24 without Owner).
  EqDisplayRange DisplayRange() const noexcept;

  ZGraphPoints CurvePoints;
};

class EqShapeCurveLayer : public EqShapeCurveGraph {
 public:
  explicit EqShapeCurveLayer(ZEqualizerGraph* owner = nullptr,
                             const ZEqShape* boundBand = nullptr) noexcept
      : EqShapeCurveGraph(owner, boundBand) {}

  // The band's own layer, made in its curve slot on first use with owner as its graph.
  static EqShapeCurveLayer& Of(ZEqShape& band, ZEqualizerGraph& owner);

  // Mirrors, then paints the columns of the plot inside the clip; nothing without Owner or for
  // an empty clip.
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;

  float LineAlpha = 1.0f;
  int32_t LineWidth = 2;
  float FillAlpha = 0.3f;
  // dB value of the row the fill reaches to.
  double FillBaseline = 0.0;
};
