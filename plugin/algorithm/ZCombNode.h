#pragma once
// A multi-tap comb filter: each tap reads the channel's ring one period of its frequency (plus
// three samples) back and mixes that with the input; the taps' sum, scaled by the feedback and
// optionally soft-clipped, goes back into the ring with the input. The output is the average of
// the taps' dry/wet mixes. No children.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "dsp/filters/ZInterpolatedDelay.h"
#include "plugin/algorithm/ZAlgorithmNode.h"

class ZCombNodeState : public ZAlgorithmNodeState {
 public:
  std::vector<ZInterpolatedDelay> lines;  // one ring per channel
  double lowestFrequency = 0.0;           // the node's, raised where the ring would be too long
  float feedbackPerTap = 0.0f;
  float saturationAmount = 0.0f;
  bool saturationOn = false;
  ZAlignedArray<float> tapTable;  // per tap: offset (−rate / frequency) and mix
};

class ZCombNode final : public ZAlgorithmNode {
 public:
  // 0 feedback (c), 1 saturation (c), 2 lowest frequency (20, a plain number only), then per tap
  // 3 + 2k frequency (f) and 4 + 2k mix (q); max(1, (entries − 2) / 2) taps.
  void SetParameters(const ZStringArray& list) override;
  std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context) override;
  // Sizes each channel's ring for one period of the lowest frequency and clears it.
  void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;

  int32_t GetTapCount() const noexcept { return static_cast<int32_t>(taps_.size()); }

  // Rings are at most this long (samples): typed or loaded text cannot claim gigabytes.
  static constexpr int32_t kMaxRingLength = 1 << 20;

 private:
  struct Tap {
    ZAlgorithmValuePtr frequency;
    ZAlgorithmValuePtr mix;
  };

  void Update(const ZAlgorithmContext& context, ZCombNodeState& state,
              const ZAlgorithmChannel& channel, int32_t sampleIndex) const;
  float Step(ZCombNodeState& state, ZInterpolatedDelay& line, float x) const;

  std::vector<Tap> taps_;
  ZAlgorithmValuePtr saturation_;
  ZAlgorithmValuePtr feedback_;
  double lowestFrequency_ = 20.0;
  float scale_ = 1.0f;
};
