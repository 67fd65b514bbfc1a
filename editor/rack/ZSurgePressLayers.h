#pragma once
// The layers of the large compressor's transfer graph, whose axes are square roots of
// amplitudes: the level layer marks each channel's current level with a thin vertical line;
// a threshold layer is the value line of one processor's "Threshold", dragged by the user.
//
// Threads: [main thread] everything; the levels are read from the module's relaxed copies.

#include <cstdint>

#include "views/graph/ZGraphAxisMarker.h"
#include "views/graph/ZGraphLayer.h"

class ZGainRampParameter;
class ZSurgePress;

class ZSurgePressLevelLayer : public ZGraphLayer {
 public:
  explicit ZSurgePressLevelLayer(const ZSurgePress& owner) : owner_(owner) {}

  // The square root of every channel's level, a 1-pixel line from the plot's bottom to its top;
  // a level outside the view draws nothing.
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;

 private:
  const ZSurgePress& owner_;
};

class ZSurgePressThresholdLayer : public ZGraphMarkerX {
 public:
  explicit ZSurgePressThresholdLayer(ZGainRampParameter& threshold);

  // Both mappings: the line is never drawn, nor dragged to, outside [0.01, 1.0].
  static double ClampValue(double value) noexcept;
  double ValueToAxis(double value) override { return ClampValue(value); }
  double AxisToValue(double position) override { return ClampValue(position); }
  ZString FormatValue(double value) override;

  // Takes the parameter's value unless the line is being dragged; true when it moved.
  bool Follow();

  ZGainRampParameter& Threshold;
  double Store = 0.0;

 private:
  void OnMoved(ZGraphLayerPayload* payload);
};
