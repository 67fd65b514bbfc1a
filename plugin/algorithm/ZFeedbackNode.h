#pragma once
// Feedback loops: the node's own output, delayed, is added to its input (scaled by the amount)
// before the children process it. "feedback" gives the delay in seconds, "feedbackcomb" as the
// frequency whose period it is.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filters/ZInterpolatedDelay.h"
#include "plugin/algorithm/ZAlgorithmContainers.h"

class ZFeedbackNodeState : public ZAlgorithmStateList {
 public:
  std::vector<ZInterpolatedDelay> lines;  // one ring per channel
  double maximumDelay = 0.0;              // seconds
  bool setupPending = true;
  bool clip = true;
};

class ZFeedbackNode : public ZSerialNode {
 public:
  // 0 amount (c), 1 delay (ReadDelayParameter), 2 maximum delay (1), 3 clip (1).
  void SetParameters(const ZStringArray& list) override;
  std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context) override;
  // Prepares the children and sizes and clears the rings: for the maximum delay when it is a
  // constant, else for its upper bound, so that the first sample, which reads the maximum delay
  // and the clip switch, never allocates.
  void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;

  static constexpr double kMinimumMaximumDelay = 0.1;  // seconds
  static constexpr double kMaximumDelay = 10.0;        // seconds

 protected:
  // Reads parameter 1: the delay in seconds (default 0.1).
  virtual void ReadDelayParameter(const ZStringArray& list, int32_t index);
  // The delay of the loop at the sample, in samples: at least one, at most the maximum delay.
  virtual double GetDelaySamples(const ZAlgorithmContext& context, const ZFeedbackNodeState& state,
                                 const ZAlgorithmChannel& channel, int32_t sampleIndex) const;

 private:
  ZAlgorithmValuePtr amount_;
  ZAlgorithmValuePtr delay_;
  ZAlgorithmValuePtr maximumDelay_;
  ZAlgorithmValuePtr clip_;
};

class ZFeedbackCombNode final : public ZFeedbackNode {
 protected:
  // Reads parameter 1: the loop's frequency in Hz (default f).
  void ReadDelayParameter(const ZStringArray& list, int32_t index) override;
  // One period of the frequency (below 1 Hz counting as 1 Hz), at most the maximum delay.
  double GetDelaySamples(const ZAlgorithmContext& context, const ZFeedbackNodeState& state,
                         const ZAlgorithmChannel& channel, int32_t sampleIndex) const override;

 private:
  ZAlgorithmValuePtr frequency_;
};
