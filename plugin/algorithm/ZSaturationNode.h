#pragma once
// "saturation": every channel through the waveshaper with a selectable curve (0 … 8), a dry/wet
// amount (control signal d by default) and an amount of even harmonics. No children.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/blocks/ZWaveshaper.h"
#include "plugin/algorithm/ZAlgorithmNode.h"

class ZSaturationNodeState : public ZAlgorithmNodeState {
 public:
  ZSaturationNodeState();

  ZWaveshaper shaper;
  std::vector<ZShaperAntialiasState> channels;
  bool coefsReady = false;
};

class ZSaturationNode final : public ZAlgorithmNode {
 public:
  // 0 dry/wet (d), 1 shape (0), 2 analog (0).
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
  void Update(const ZAlgorithmContext& context, ZSaturationNodeState& state,
              const ZAlgorithmChannel& channel, int32_t sampleIndex) const;

  ZAlgorithmValuePtr mix_;
  ZAlgorithmValuePtr shape_;
  ZAlgorithmValuePtr analog_;
  bool allConstant_ = true;
};
