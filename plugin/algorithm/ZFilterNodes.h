#pragma once
// The filter words: a biquad section designed by ZFilter ("lowpass", "peak", …) or a
// trapezoidal state-variable filter ("lowpassfast", …), with frequency, resonance, gain and
// drive. Drive soft-clips the recursion. Children sit inside the feedback path: the filter's
// first child processes the value fed back as the last output (the second child the one before
// it); the fast filter's first child processes the integrators' input difference.

#include <cstdint>
#include <memory>

#include "core/ZArray.h"
#include "dsp/filters/ZFilter.h"
#include "plugin/algorithm/ZAlgorithmContainers.h"

// The design inputs of one update point.
struct ZFilterNodeSettings {
  double frequency;  // Hz, 1 … 0.49999 × rate
  double q;          // 0.05 … 100
  double gain;       // dB, −100 … 100
  double clipAmount;
  bool clipOn;
};

template <typename Design, typename Memory>
class ZFilterNodeStateT : public ZAlgorithmStateList {
 public:
  ZArray<Memory, 2> memories;  // one per channel
  Design design;               // the per-sample path's coefficients
  double clipAmount = 0.0;
  bool clipOn = false;
};

using ZFilterNodeState = ZFilterNodeStateT<ZFilter, ZFilterState>;
using ZFastFilterNodeState = ZFilterNodeStateT<ZStateVariableFilter, ZStateVariableFilterState>;

// What both filter nodes share: the response type, the four values and their reading.
class ZFilterNodeBase : public ZSerialNode {
 public:
  explicit ZFilterNodeBase(int32_t type) : type_(type) {}
  // 0 frequency (f), 1 resonance (q), 2 gain (20 × c), 3 drive (0).
  void SetParameters(const ZStringArray& list) override;

  int32_t GetType() const noexcept { return type_; }

 protected:
  ZFilterNodeSettings ReadSettings(const ZAlgorithmContext& context,
                                   const ZAlgorithmChannel& channel, int32_t sampleIndex) const;
  // The block path's chunk: the whole block when every value is constant.
  int32_t ChunkLength(const ZAlgorithmContext& context, int32_t count) const;
  // The channel's memory, or null for a channel the state was not prepared for.
  template <typename State>
  static auto* Memory(State& state, const ZAlgorithmChannel& channel) {
    return channel.channel >= 0 && channel.channel < state.memories.Count()
               ? &state.memories[channel.channel]
               : nullptr;
  }
  template <typename State>
  void PrepareMemories(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const;

  int32_t type_;

 private:
  ZAlgorithmValuePtr frequency_;
  ZAlgorithmValuePtr resonance_;
  ZAlgorithmValuePtr gain_;
  ZAlgorithmValuePtr drive_;
};

class ZFilterNode final : public ZFilterNodeBase {
 public:
  using ZFilterNodeBase::ZFilterNodeBase;
  std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context) override;
  void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;

 private:
  void Design(const ZFilterNodeSettings& settings, const ZAlgorithmContext& context,
              ZFilter& section) const;
};

class ZFastFilterNode final : public ZFilterNodeBase {
 public:
  using ZFilterNodeBase::ZFilterNodeBase;
  std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context) override;
  void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;
};
