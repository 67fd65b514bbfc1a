#pragma once
// "compander": the children run between a compressor and its inverse. The gain that the
// detector's one-segment curve gives the input multiplies the signal before the children and
// divides their output, so they see a steadier level and the dynamics come back afterwards.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "dsp/blocks/ZDetectorState.h"
#include "dsp/dynamics/ZEnvelopeFollower.h"
#include "dsp/dynamics/ZFollowerSettings.h"
#include "dsp/dynamics/ZTransferCurveBuilder.h"
#include "plugin/algorithm/ZAlgorithmContainers.h"

class ZCompanderNodeState : public ZAlgorithmStateList {
 public:
  ZCompanderNodeState();

  ZEnvelopeFollower detector;
  ZFollowerSettings settings;
  ZCurveStage segment;
  // The transfer curve's value at full scale, for the make-up gain.
  double fullScaleValue = 1.0;
  std::vector<std::unique_ptr<ZDetectorChannel>> channels;
  // One update interval of gains.
  ZAlignedArray<float> scratch;
};

class ZCompanderNode final : public ZSerialNode {
 public:
  // 0 amount (1), 1 gain dB (0), 2 threshold dB (-40), 3 ratio (21), 4 attack s (0.01),
  // 5 release s (0.1).
  void SetParameters(const ZStringArray& list) override;
  std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context) override;
  // Builds the transfer curve from the threshold and the ratio at sample 0 of a silent channel:
  // building allocates, so it never happens while processing.
  void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;

 private:
  // Reads amount, gain and times; on a change re-derives the detector without allocating.
  void Update(const ZAlgorithmContext& context, ZCompanderNodeState& state,
              const ZAlgorithmChannel& channel, int32_t sampleIndex) const;

  ZAlgorithmValuePtr amount_;
  ZAlgorithmValuePtr gain_;
  ZAlgorithmValuePtr threshold_;
  ZAlgorithmValuePtr ratio_;
  ZAlgorithmValuePtr attack_;
  ZAlgorithmValuePtr release_;
};
