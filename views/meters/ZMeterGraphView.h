#pragma once
// What the meter host and its curve layers need of the time-graph editor: the plot rectangle,
// the zoom of each axis, the style colours, the layer list and the two vertical axes. The graph
// editor implements it; the layer list here is the one its own list will take over.
//
// Threads: [GUI thread] everything.

#include <cstdint>
#include <vector>

#include "gui/ZGeometry.h"

class ZDrawer;
class ZMeterGraphLayer;

// The texts of a vertical axis's values.
enum class ZAxisText : int32_t { kPercent, kSquaredGainDb, kSignedDb, kLU };

class ZMeterGraphView {
 public:
  enum Axis : int32_t { kX = 0, kY = 1 };

  ZMeterGraphView() = default;
  ZMeterGraphView(const ZMeterGraphView&) = delete;
  ZMeterGraphView& operator=(const ZMeterGraphView&) = delete;
  // Lets every layer go.
  virtual ~ZMeterGraphView();

  // Inclusive pixels.
  virtual ZRect PlotRect() const = 0;
  // The visible window of an axis as the fractions of its range where it starts and ends.
  virtual double ZoomPosition(Axis) const { return 0.0; }
  virtual double ZoomEnd(Axis) const { return 1.0; }
  virtual uint32_t StyleColor(int32_t index) const = 0;
  // Takes the layer into the list (painted in order) and updates its transform.
  virtual void AddLayer(ZMeterGraphLayer& layer, int32_t option);
  virtual void RemoveLayer(ZMeterGraphLayer& layer);
  // Axis 0 or 1: on with a value range and its texts, or off (range and texts kept).
  virtual void SetVerticalAxis(int32_t axis, bool on, double minimum, double maximum,
                               ZAxisText text) = 0;
  virtual void Invalidate() = 0;

  // Every visible layer, in the order added.
  void PaintLayers(ZDrawer& drawer);
  const std::vector<ZMeterGraphLayer*>& Layers() const noexcept { return layers_; }

 private:
  std::vector<ZMeterGraphLayer*> layers_;
};
