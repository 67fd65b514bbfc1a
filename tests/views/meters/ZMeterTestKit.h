#pragma once
// A time graph for the meter tests: a plot rectangle, style colours by index and the axes the
// host sets.

#include <array>
#include <cstdint>

#include "views/meters/ZMeterGraphView.h"

class ZTestMeterGraphView : public ZMeterGraphView {
 public:
  struct AxisState {
    bool on = false;
    double minimum = 0.0;
    double maximum = 1.0;
    ZAxisText text = ZAxisText::kPercent;
  };

  explicit ZTestMeterGraphView(ZRect plotRect) : plot(plotRect) {}

  ZRect PlotRect() const override { return plot; }
  uint32_t StyleColor(int32_t index) const override {
    return colors[static_cast<size_t>(index) % colors.size()];
  }
  void SetVerticalAxis(int32_t axis, bool on, double minimum, double maximum,
                       ZAxisText text) override {
    AxisState& a = axes[static_cast<size_t>(axis)];
    a.on = on;
    if (on) a = {on, minimum, maximum, text};
  }
  void Invalidate() override { ++invalidations; }

  ZRect plot;
  std::array<uint32_t, 4> colors{0xFF000000u, 0xFFFFFFFFu, 0xFF00FF00u, 0xFF0000FFu};
  std::array<AxisState, 2> axes;
  int32_t invalidations = 0;
};
