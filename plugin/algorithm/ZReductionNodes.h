#pragma once
// Resolution reducers, each mixed with the dry signal (control signal d by default) and spread
// across a stereo pair by treating odd and even channels differently:
// "bitreduction" quantises to 2^bits steps per unit; "srreduction" holds the signal at a lower
// rate and joins the held values by straight lines. No children.

#include <cstdint>
#include <memory>

#include "core/ZArray.h"
#include "plugin/algorithm/ZAlgorithmNode.h"

class ZBitReductionNode final : public ZAlgorithmNode {
 public:
  // 0 mix (d), 1 bits (4), 2 offset (0; added on even channels, taken away on odd ones).
  void SetParameters(const ZStringArray& list) override;
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  // Bits and offset are read once per update interval, the mix per sample; a chunk whose mix
  // starts at 0 (or at 16 bits) passes unchanged.
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;

  static constexpr float kFullBits = 16.0f;  // at this depth the signal passes untouched

 private:
  // 2^max(bits + offset, 1) for the channel.
  float Steps(const ZAlgorithmContext& context, const ZAlgorithmChannel& channel, int32_t index,
              float bits) const;

  ZAlgorithmValuePtr mix_;
  ZAlgorithmValuePtr bits_;
  ZAlgorithmValuePtr offset_;
};

// One channel's hold: the newest held value and the one before it, the last input, the samples
// since the last hold point and the position of the next one.
struct ZRateReductionRecord {
  float current = 0.0f;
  float previous = 0.0f;
  float lastInput = 0.0f;
  float counter = 0.0f;
  float next = 0.0f;
};

class ZSampleRateReductionNodeState : public ZAlgorithmNodeState {
 public:
  ZArray<ZRateReductionRecord, 2> channels;
};

class ZSampleRateReductionNode final : public ZAlgorithmNode {
 public:
  // 0 mix (d), 1 hold rate in Hz (f), 2 spread in octaves (0).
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
  // The samples between hold points on the channel: at least 1.
  float StepLength(const ZAlgorithmContext& context, const ZAlgorithmChannel& channel,
                   int32_t index) const;

  ZAlgorithmValuePtr mix_;
  ZAlgorithmValuePtr frequency_;
  ZAlgorithmValuePtr spread_;
};
