#pragma once
// "ezshaper": a waveshaper whose curve is a list of output values at equally spaced inputs from
// 0 to 1, read linearly, by a cubic or by a blend of the two. The input magnitude, clipped at 1,
// may be warped before the lookup and unwarped after it; a unipolar curve shapes the magnitude
// and keeps the sign, a bipolar one spans −1 … 1 and decides the sign itself. No children, no
// memory per channel.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "plugin/algorithm/ZAlgorithmNode.h"

class ZEzShaperNodeState : public ZAlgorithmNodeState {
 public:
  // [copy of entry 1, curve values 1 … S, copy of entry S twice]: the cubic reads one entry
  // beyond each end.
  ZArray<float, 16> table;
};

class ZEzShaperNode final : public ZAlgorithmNode {
 public:
  // 0 mix (d), 1 smooth (0), 2 warp (0), 3 bipolar (0), 4 … curve values (0).
  void SetParameters(const ZStringArray& list) override;
  std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context) override;
  void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;

 private:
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
  static float Apply(const Shape& shape, float x) noexcept;
  int32_t CurveSize() const noexcept { return std::max(static_cast<int32_t>(points_.size()), 2); }

  ZAlgorithmValuePtr mix_;
  ZAlgorithmValuePtr smooth_;
  ZAlgorithmValuePtr warp_;
  ZAlgorithmValuePtr bipolar_;
  std::vector<ZAlgorithmValuePtr> points_;
};
