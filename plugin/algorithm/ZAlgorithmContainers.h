#pragma once
// The arrangement nodes: serial (also the anonymous "[" group), parallel and per-channel. Every
// node that accepts children derives from ZSerialNode and shares its child handling.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "plugin/algorithm/ZAlgorithmNode.h"

class ZSerialNode : public ZAlgorithmNode {
 public:
  bool AddChild(std::unique_ptr<ZAlgorithmNode> child) override;
  // A ZAlgorithmStateList with the children's states.
  std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context) override;
  void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;
  void GrowState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;
  // x through every child in turn.
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  // The first child from in to out, the others in place in out; no children copies.
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;

  int32_t GetChildCount() const noexcept { return static_cast<int32_t>(children_.size()); }
  const ZAlgorithmNode& GetChild(int32_t index) const { return *children_[index]; }

 protected:
  // Child states of a container's state.
  static ZAlgorithmNodeState& ChildState(ZAlgorithmNodeState& state, int32_t index) {
    return *static_cast<ZAlgorithmStateList&>(state).children[index];
  }
  // The children's states, in order, into list.
  void CreateChildStates(const ZAlgorithmContext& context, ZAlgorithmStateList& list);

  std::vector<std::unique_ptr<ZAlgorithmNode>> children_;
};

// The state of a parallel group: the child states and two scratch blocks prepared for the
// context's longest block.
class ZParallelNodeState : public ZAlgorithmStateList {
 public:
  ZAlignedArray<float> sum;
  ZAlignedArray<float> part;
};

// Every child processes the same input; the output is their average (silence without
// children).
class ZParallelNode final : public ZSerialNode {
 public:
  std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context) override;
  void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;

 private:
  float scale_ = 1.0f;  // 1 / max(child count, 1), set when a state is created
};

// Channel k is processed only by child k mod N; without children a pass-through.
class ZChannelNode final : public ZSerialNode {
 public:
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;
};
