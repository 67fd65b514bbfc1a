#pragma once
// "ezshaper": a curve shaper whose curve is a list of output values at equally spaced inputs from
// 0 to 1, read linearly, by a cubic or by a blend of the two.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "plugin/algorithm/ZShapingNode.h"

class ZEzShaperNodeState : public ZAlgorithmNodeState {
 public:
  // [copy of entry 1, curve values 1 … S, copy of entry S twice]: the cubic reads one entry
  // beyond each end.
  ZArray<float, 16> table;
};

class ZEzShaperNode final : public ZShapingNode<ZEzShaperNode, ZEzShaperNodeState> {
 public:
  // 0 mix (d), 1 smooth (0), 2 warp (0), 3 bipolar (0), 4 … curve values (0).
  void SetParameters(const ZStringArray& list) override;
  std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context) override;
  void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;

 private:
  friend ZShapingNode<ZEzShaperNode, ZEzShaperNodeState>;
  // The settings of one update point.
  struct Shape {
    const float* curve;  // entry 1 of the table
    int32_t size;        // S
    float smooth;
    int32_t warp;
    bool bipolar;
  };
  // Reads smooth, warp and bipolar at settingsIndex and refreshes the curve from the values at
  // curveIndex.
  Shape Refresh(const ZAlgorithmContext& context, ZEzShaperNodeState& state,
                const ZAlgorithmChannel& channel, int32_t settingsIndex, int32_t curveIndex) const;
  static float Read(const Shape& shape, float u) noexcept;
  int32_t CurveSize() const noexcept { return std::max(static_cast<int32_t>(points_.size()), 2); }

  ZAlgorithmValuePtr smooth_;
  std::vector<ZAlgorithmValuePtr> points_;
};
