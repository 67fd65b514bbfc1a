#pragma once
// ZDynamicsShapeDisplay: the dynamics module's custom-shape graph in its panel. While
// "EnabledCustomShape" is on the graph edits the module's custom-shape envelope; otherwise it
// shows the curve the module computed there and takes no edits. The graph's view range is the
// module's "Zoom": read when the display is made and handed back when it goes. Both axes are
// square-rooted amplitudes, labelled with the input and output levels in dB.
//
// Threads: [main thread] everything; the envelope is edited under its lock (the plug-in's second
// lock), which the audio side only tries.

#include "editor/rack/ZGraphDisplay.h"
#include "views/graph/ZGraphScale.h"
#include "views/graph/ZEnvelopeGraph.h"
#include "values/ZViewRange.h"

class ZDynamics;

class ZDynamicsShapeDisplay : public ZGraphDisplay {
 public:
  ZDynamicsShapeDisplay(ZControl& slot, ZDynamics& dynamics);
  // Stores the view range back into the module, then takes the graph (bound to the range) away.
  ~ZDynamicsShapeDisplay() override;

  void Tick() override;

  ZEnvelopeGraph& Shape() noexcept { return shape_; }
  const ZViewRange& Range() const noexcept { return range_; }

 private:
  ZDynamics& dynamics_;
  ZViewRange range_;
  ZEnvelopeGraph shape_;
  // Input level across, output level up, both on square-root amplitude axes.
  ZSqrtDecibelScale inputScale_{0};
  ZSqrtDecibelScale outputScale_{0};
};
