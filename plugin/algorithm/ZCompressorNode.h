#pragma once
// "compressor": reduces the level above a threshold by a ratio, with a peak envelope per
// channel that rises with the attack time and falls with the release time. No children.

#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/algorithm/ZAlgorithmNode.h"

class ZCompressorNodeState : public ZAlgorithmNodeState {
 public:
  double attackCoef = 0.9977349953069204;   // exp(-1/441)
  double releaseCoef = 0.9997732683378947;  // exp(-1/4410)
  double thresholdLinear = 1.0;
  double slope = -1.0;  // 1/ratio - 1
  double thresholdDb = 0.0;
  std::vector<double> channels;  // the envelope of each channel, linear
  bool coefsReady = false;
};

class ZCompressorNode final : public ZAlgorithmNode {
 public:
  // 0 threshold dB (0), 1 ratio (2147483.647), 2 attack s (0), 3 release s (0.01).
  void SetParameters(const ZStringArray& list) override;
  std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context) override;
  void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;
  // Ratios below 1 are raised to 1 here; the block path lets them expand down to 1e-10.
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;

 private:
  void Update(const ZAlgorithmContext& context, ZCompressorNodeState& state,
              const ZAlgorithmChannel& channel, int32_t sampleIndex, double lowestRatio) const;
  static float Step(const ZCompressorNodeState& state, double& envelope, float x) noexcept;

  ZAlgorithmValuePtr threshold_;
  ZAlgorithmValuePtr ratio_;
  ZAlgorithmValuePtr attack_;
  ZAlgorithmValuePtr release_;
  bool allConstant_ = true;
};
