#pragma once
// What the meter host and its curve layers need of the time-graph editor: the plot rectangle,
// the zoom of each axis, the style colours, the layer list and the two vertical axes. The graph
// editor implements it; until then a test view does.
//
// Threads: [GUI thread] everything.

#include <cstdint>

#include "gui/ZGeometry.h"

class ZMeterGraphLayer;

// The texts of a vertical axis's values.
enum class ZAxisText : int32_t { kPercent, kSquaredGainDb, kSignedDb, kLU };

class ZMeterGraphView {
 public:
  enum Axis : int32_t { kX = 0, kY = 1 };

  virtual ~ZMeterGraphView() = default;

  // Inclusive pixels.
  virtual ZRect PlotRect() const = 0;
  // The visible window of an axis as a start fraction and a size fraction of its range.
  virtual double ZoomPosition(Axis axis) const = 0;
  virtual double ZoomSize(Axis axis) const = 0;
  virtual uint32_t StyleColor(int32_t index) const = 0;
  virtual void AddLayer(ZMeterGraphLayer& layer, int32_t option) = 0;
  virtual void RemoveLayer(ZMeterGraphLayer& layer) = 0;
  // Axis 0 or 1: on with a value range and its texts, or off (range and texts kept).
  virtual void SetVerticalAxis(int32_t axis, bool on, double minimum, double maximum,
                               ZAxisText text) = 0;
  virtual void Invalidate() = 0;
};
