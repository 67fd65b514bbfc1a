#pragma once
// ZMeterCurveLayer: a meter source's history as a curve in the time graph: one value per pixel
// column, clamped to the value range, filled towards the rest value (or between two curves),
// drawn as a line and optionally marked where it leaves the rest line.
//
// Threads: [GUI thread] everything.

#include <cstdint>
#include <vector>

#include "draw/ZDrawer.h"
#include "views/meters/ZMeterGraphLayer.h"

class ZMeterCurveLayer : public ZMeterGraphLayer {
 public:
  static constexpr uint8_t kSecondCurve = 0x01;

  void Paint(ZMeterGraphView& view, ZDrawer& drawer) override;
  // The records unrolled from their positions, oldest first; an empty record gives one 0.
  void CopyHistory();

  // Where CopyHistory reads from (not owned) and the ring positions to unroll from.
  const std::vector<float>* historyRecord = nullptr;
  int32_t historyPosition = 0;
  const std::vector<float>* secondRecord = nullptr;
  int32_t secondPosition = 0;

  float lineAlpha = 1.0f;
  int32_t lineWidth = 1;
  float fillAlpha = 0.5f;
  float markerAlpha = 0.0f;
  int32_t markerSize = 0;
  uint8_t options = 0;
  double restValue = 0.0;

  const std::vector<float>& History() const noexcept { return history_; }
  const std::vector<ZPoint>& Markers() const noexcept { return markers_; }

 private:
  // Points of values (at most n), the y origin moved by lift pixels.
  void BuildPoints(const std::vector<float>& values, int32_t n, double step, double lift,
                   ZGraphPoints& points, bool markers);

  std::vector<float> history_;
  std::vector<float> second_;
  ZGraphPoints points_;
  ZGraphPoints secondPoints_;
  std::vector<ZPoint> markers_;
};
