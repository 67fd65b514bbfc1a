#pragma once
// "ratio": every child processes the same input; a position from 0 to 1 along the row of
// children crossfades the two neighbours around it with one of eight curves, and the result is
// mixed with the dry input. The position follows control signal d by default.

#include <cstdint>
#include <memory>

#include "core/ZArray.h"
#include "plugin/algorithm/ZAlgorithmContainers.h"

class ZRatioNodeState : public ZAlgorithmStateList {
 public:
  int32_t curve = 2;  // the curve number last read
  // The accumulator and the scratch of the block path, one update interval each.
  ZAlignedArray<float> sum;
  ZAlignedArray<float> part;
};

class ZRatioNode final : public ZSerialNode {
 public:
  // 0 mix (1), 1 position (d), 2 crossfade curve (2).
  void SetParameters(const ZStringArray& list) override;
  std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context) override;
  void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;

  // The gains of the child above and below a position with fraction t (0 ≤ t < 1).
  struct Gains {
    float upper;
    float lower;
  };
  static Gains CurveGains(int32_t curve, double t) noexcept;

 private:
  struct Selection {
    int32_t lower;  // the child below the position
    Gains gains;
  };
  // Reads position and curve at the index (the curve into the state).
  Selection Select(const ZAlgorithmContext& context, ZRatioNodeState& state,
                   const ZAlgorithmChannel& channel, int32_t index) const;

  ZAlgorithmValuePtr mix_;
  ZAlgorithmValuePtr position_;
  ZAlgorithmValuePtr curve_;
};
