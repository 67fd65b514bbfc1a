#pragma once
// ZMeterCurveLayer: a meter source's history as a curve in the time graph: one value per pixel
// column, clamped to the value range, filled towards the rest value (or between two curves),
// drawn as a line and optionally marked where it leaves the rest line. The points are kept
// from paint to paint while the history and what maps it to pixels stay the same.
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
  // Everything a curve's points depend on: equal keys build equal points.
  struct PointsKey {
    uint64_t historyRevision = 0;
    int32_t n = -1;
    bool markers = false;
    int32_t plotLeft = 0, plotBottom = 0;
    double step = 0.0, yOffset = 0.0, yScale = 0.0, minimumY = 0.0, maximumY = 0.0, rest = 0.0;
    bool operator==(const PointsKey&) const = default;
  };

  PointsKey KeyOf(int32_t n, double step, bool markers) const noexcept;
  // Points of the first key.n values, the y origin moved by lift pixels, and (into markers when
  // given) the key's markers; nothing is rebuilt while key is the one they were built from.
  void BuildPoints(const std::vector<float>& values, const PointsKey& key, double lift,
                   ZGraphPoints& points, PointsKey& built, std::vector<ZPoint>* markers) const;

  std::vector<float> history_;
  std::vector<float> second_;
  // Counts the copies that changed a history.
  uint64_t historyRevision_ = 0;
  ZGraphPoints points_;
  ZGraphPoints secondPoints_;
  PointsKey pointsKey_;
  PointsKey secondPointsKey_;
  std::vector<ZPoint> markers_;
};
