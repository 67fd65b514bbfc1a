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
  // The block path's coefficients while every value is constant: designed once per preparation.
  Design constantDesign;
  ZFilterNodeSettings constantSettings{};
  bool constantReady = false;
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
  bool AllConstant() const noexcept;

  int32_t type_;

 private:
  ZAlgorithmValuePtr frequency_;
  ZAlgorithmValuePtr resonance_;
  ZAlgorithmValuePtr gain_;
  ZAlgorithmValuePtr drive_;
};

// The processing both filter nodes share: coefficients per update point, the section kernels
// without children (one sample long in the sample path, so that both paths compute alike), the
// sample path with children.
template <typename DesignT, typename MemoryT>
class ZFilterNodeT : public ZFilterNodeBase {
 public:
  using State = ZFilterNodeStateT<DesignT, MemoryT>;
  using ZFilterNodeBase::ZFilterNodeBase;

  std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context) override;
  // Prepares the children and clears every channel's memory; the coefficients follow at the
  // next sample of index 0.
  void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;

 protected:
  virtual void Design(const ZFilterNodeSettings& settings, const ZAlgorithmContext& context,
                      DesignT& design) const = 0;
  // The kernel over n samples, soft-clipping the recursion by clipAmount when clipOn.
  virtual void Run(DesignT& design, MemoryT& memory, const float* in, float* out, int32_t n,
                   bool clipOn, double clipAmount) const = 0;
  // One sample with the children inside the recursion.
  virtual float ProcessWithChildren(const ZAlgorithmContext& context, State& state,
                                    const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                    MemoryT& memory, float x) const = 0;
};

class ZFilterNode final : public ZFilterNodeT<ZFilter, ZFilterState> {
 public:
  using ZFilterNodeT::ZFilterNodeT;

 protected:
  void Design(const ZFilterNodeSettings& settings, const ZAlgorithmContext& context,
              ZFilter& design) const override;
  void Run(ZFilter& design, ZFilterState& memory, const float* in, float* out, int32_t n,
           bool clipOn, double clipAmount) const override;
  // The first child processes the value fed back as the last output, the second the older one.
  float ProcessWithChildren(const ZAlgorithmContext& context, State& state,
                            const ZAlgorithmChannel& channel, int32_t sampleIndex,
                            ZFilterState& memory, float x) const override;
};

class ZFastFilterNode final : public ZFilterNodeT<ZStateVariableFilter, ZStateVariableFilterState> {
 public:
  using ZFilterNodeT::ZFilterNodeT;

 protected:
  void Design(const ZFilterNodeSettings& settings, const ZAlgorithmContext& context,
              ZStateVariableFilter& design) const override;
  void Run(ZStateVariableFilter& design, ZStateVariableFilterState& memory, const float* in,
           float* out, int32_t n, bool clipOn, double clipAmount) const override;
  // The first child processes the integrators' input difference.
  float ProcessWithChildren(const ZAlgorithmContext& context, State& state,
                            const ZAlgorithmChannel& channel, int32_t sampleIndex,
                            ZStateVariableFilterState& memory, float x) const override;
};
