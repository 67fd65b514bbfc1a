#pragma once
// Gain nodes: "level" multiplies by a gain in dB (−200 … 200), "levelc" by a plain factor
// (−100 … 100). Neither accepts children.

#include <cstdint>

#include "plugin/algorithm/ZAlgorithmNode.h"

// The shared block path: the factor once per block when the value is constant, else once per
// update interval (read at the chunk's first sample).
class ZGainNodeBase : public ZAlgorithmNode {
 public:
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;

 protected:
  virtual float Factor(double value) const noexcept = 0;

  ZAlgorithmValuePtr value_;
};

class ZLevelNode final : public ZGainNodeBase {
 public:
  // 0 gain in dB (0).
  void SetParameters(const ZStringArray& list) override;

 protected:
  float Factor(double gain) const noexcept override;
};

class ZLevelCNode final : public ZGainNodeBase {
 public:
  // 0 factor (1).
  void SetParameters(const ZStringArray& list) override;

 protected:
  float Factor(double factor) const noexcept override;
};
