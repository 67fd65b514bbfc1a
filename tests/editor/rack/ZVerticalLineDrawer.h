#pragma once
// A recording drawer that keeps the vertical lines a paint drew (marks on a graph's x axis):
// their column and colour. Every style colour is opaque white.

#include <cstdint>
#include <vector>

#include "tests/draw/ZRecordingDrawer.h"

class ZVerticalLineDrawer : public ZRecordingDrawer {
 public:
  ZVerticalLineDrawer() : ZRecordingDrawer(447, 223) { clip = {0, 0, 446, 222}; }
  using ZRecordingDrawer::Line;
  uint32_t& GetColor(uint32_t& color, int32_t) override { return color = 0xFFFFFFFFu; }
  void Line(ZDoublePoint a, ZDoublePoint b, const ZPen& pen) override {
    if (a.x == b.x) lines.push_back({a.x, pen.color});
  }
  struct Drawn {
    double x;
    uint32_t color;
  };
  std::vector<Drawn> lines;
};
