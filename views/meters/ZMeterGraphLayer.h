#pragma once
// ZMeterGraphLayer: what a layer of the time graph keeps: its colour (a style colour index, or
// an own colour when that has alpha), its flags and value ranges, and the transform from values
// to the editor's plot pixels, computed from the editor's zoom. ZMetersLayer paints the sweep
// band of the host; ZMeterGuideLayer a guide line at a bound value.
//
// Threads: [GUI thread] everything.

#include <cstdint>

#include "gui/ZGeometry.h"

class ZDrawer;
class ZMeterGraphView;

class ZMeterGraphLayer {
 public:
  static constexpr uint8_t kVisible = 0x02;
  static constexpr uint8_t kZoomX = 0x20;
  static constexpr uint8_t kZoomY = 0x40;

  ZMeterGraphLayer() = default;
  ZMeterGraphLayer(const ZMeterGraphLayer&) = delete;
  ZMeterGraphLayer& operator=(const ZMeterGraphLayer&) = delete;
  // Leaves the editor's layer list.
  virtual ~ZMeterGraphLayer();

  // The own colour's RGB at its alpha scaled by the factor and the style colour's alpha, or
  // the style colour with its alpha scaled; alpha at least 1.
  virtual uint32_t GetColor() const;
  virtual void Paint(ZMeterGraphView& view, ZDrawer& drawer) = 0;
  virtual void UpdateTransform(ZMeterGraphView& view) { ComputeTransform(view); }

  // Called by the editor when it takes the layer or lets it go.
  void SetEditor(ZMeterGraphView* view) noexcept { editor = view; }
  bool IsVisible() const noexcept { return (flags & kVisible) != 0; }
  void SetVisible(bool on) noexcept;
  // One axis's value to pixel map, for callers that hold the mapping apart from a layer.
  static double ToPixel(double v, double offset, double scale, double origin) noexcept {
    return (v + offset) * scale + origin;
  }
  double PixelX(double v) const noexcept { return ToPixel(v, xOffset, xScale, plotLeft); }
  double PixelY(double v) const noexcept { return ToPixel(v, yOffset, yScale, plotBottom); }

  ZMeterGraphView* editor = nullptr;
  int32_t colorIndex = 1;
  uint32_t ownColor = 0x00FFFFFF;
  float alphaFactor = 1.0f;
  uint8_t flags = kVisible | kZoomX | kZoomY;
  double minimumX = 0.0, minimumY = 0.0, maximumX = 1.0, maximumY = 1.0;

 protected:
  void ComputeTransform(ZMeterGraphView& view);

  double xOffset = 0.0, xScale = 1.0, xInverse = 1.0;
  int32_t plotLeft = 0;
  double yOffset = 0.0, yScale = -1.0, yInverse = -1.0;
  int32_t plotBottom = 0;
  double inverseRangeX = 1.0, inverseRangeY = 1.0;
};

// The sweep band: a gradient 5 pixels wide that ends at the write position.
class ZMetersLayer : public ZMeterGraphLayer {
 public:
  void Paint(ZMeterGraphView& view, ZDrawer& drawer) override;

  // Pixels from the plot's left edge.
  int32_t sweepPosition = 0;
};

// A horizontal line at a guide value (0..1).
class ZMeterGuideLayer : public ZMeterGraphLayer {
 public:
  explicit ZMeterGuideLayer(const double& value) : value_(value) {}
  void Paint(ZMeterGraphView& view, ZDrawer& drawer) override;

 private:
  const double& value_;
};
