#pragma once
// ZMeterTimeGraph: the time graph of a panel's meter host: a control that paints the graph
// meters' curves over its whole client area. The meters' positions are 0..1 already, so it has
// no axes.
//
// Threads: [main thread] everything.

#include "gui/ZControl.h"
#include "views/meters/ZMeterGraphView.h"

class ZMeterTimeGraph : public ZControl, public ZMeterGraphView {
 public:
  ZMeterTimeGraph(ZControl* parent, ZPoint minimalSize);

  ZRect PlotRect() const override { return clientRect; }
  uint32_t StyleColor(int32_t index) const override;
  void SetVerticalAxis(int32_t, bool, double, double, ZAxisText) override {}
  void Invalidate() override { ZControl::Invalidate(); }
  void Paint(ZDrawer& drawer) override;
};
