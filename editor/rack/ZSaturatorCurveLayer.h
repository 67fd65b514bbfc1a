#pragma once
// ZSaturatorCurveLayer: a saturator's transfer curve on a graph: the module's current waveshaper
// curve (pure: no mix, no even harmonics) from input 0 at the left to 1 at the right, as a filled
// curve with a line, or as bars. Bipolar layers also draw the curve's odd mirror for inputs
// below 0. The layer keeps its own waveshaper copy, so painting never touches the module's.
//
// Threads: [main thread] everything; the module's curve is read from its relaxed copies.

#include <cstdint>

#include "draw/ZDrawer.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "views/graph/ZGraphLayer.h"

class ZSaturator;

class ZSaturatorCurveLayer : public ZGraphRangeLayer {
 public:
  // Options bits.
  static constexpr uint8_t kBipolar = 0x01;
  static constexpr uint8_t kAdjustColor = 0x02;

  explicit ZSaturatorCurveLayer(const ZSaturator* module = nullptr);

  // x over the graph's x range (with kFollowZoomX, else 0..1) onto the plot's columns, y over its
  // y range (kFollowZoomY, else 0..1) onto its rows from the bottom up.
  void UpdateMapping(ZGraphEditor& editor) override;
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
  // The layer's waveshaper takes the module's curve.
  void Refresh();
  // The curve at input x (odd about 0), limited to 0..1 (-1..1 bipolar).
  double Shape(double x);

  const ZSaturator* Module = nullptr;
  float FillAlpha = 0.3f;
  float LineAlpha = 1.0f;
  int32_t LineWidth = 2;
  // 0: curve mode; else the number of bars.
  int32_t BarCount = 0;
  bool Gradient = false;
  float GradientAlpha = 1.0f;
  uint8_t Options = 0;

 private:
  void PaintCurve(ZDrawer& drawer, const ZRect& area, uint32_t color);
  void PaintBars(ZDrawer& drawer, const ZRect& area, uint32_t color);
  uint32_t FillColor(uint32_t color, float position) const;

  ZWaveshaper shaper_;
  ZShaperAntialiasState shaperState_;
  ZGraphPoints points_;
  ZGraphPoints mirrored_;
};
