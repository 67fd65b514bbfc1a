#include "plugin/algorithm/ZAlgorithmContainers.h"

#include <algorithm>

bool ZSerialNode::AddChild(std::unique_ptr<ZAlgorithmNode> child) {
  children_.push_back(std::move(child));
  return true;
}

void ZSerialNode::CreateChildStates(const ZAlgorithmContext& context, ZAlgorithmStateList& list) {
  list.children.reserve(children_.size());
  for (const std::unique_ptr<ZAlgorithmNode>& child : children_) {
    list.children.push_back(child->CreateState(context));
  }
}

std::unique_ptr<ZAlgorithmNodeState> ZSerialNode::CreateState(const ZAlgorithmContext& context) {
  auto list = std::make_unique<ZAlgorithmStateList>();
  CreateChildStates(context, *list);
  return list;
}

void ZSerialNode::PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const {
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    children_[i]->PrepareState(context, ChildState(state, i));
  }
}

void ZSerialNode::GrowState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const {
  for (int32_t i = 0; i < GetChildCount(); ++i) children_[i]->GrowState(context, ChildState(state, i));
}

float ZSerialNode::ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                 const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                 float x) const {
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    x = children_[i]->ProcessSample(context, ChildState(state, i), channel, sampleIndex, x);
  }
  return x;
}

void ZSerialNode::ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                               const ZAlgorithmChannel& channel, const float* in, float* out,
                               int32_t count) const {
  if (children_.empty()) {
    ZAlgorithmPassThrough(in, out, count);
    return;
  }
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    children_[i]->ProcessBlock(context, ChildState(state, i), channel, i == 0 ? in : out, out,
                               count);
  }
}

std::unique_ptr<ZAlgorithmNodeState> ZParallelNode::CreateState(const ZAlgorithmContext& context) {
  scale_ = static_cast<float>(1.0 / std::max(GetChildCount(), 1));
  auto state = std::make_unique<ZParallelNodeState>();
  CreateChildStates(context, *state);
  return state;
}

void ZParallelNode::PrepareState(const ZAlgorithmContext& context,
                                 ZAlgorithmNodeState& state) const {
  ZSerialNode::PrepareState(context, state);
  auto& own = static_cast<ZParallelNodeState&>(state);
  own.sum.Grow(context.maxBlockLength);
  own.part.Grow(context.maxBlockLength);
}

float ZParallelNode::ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                   const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                   float x) const {
  float sum = 0.0f;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    sum += children_[i]->ProcessSample(context, ChildState(state, i), channel, sampleIndex, x);
  }
  return sum * scale_;
}

void ZParallelNode::ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                 const ZAlgorithmChannel& channel, const float* in, float* out,
                                 int32_t count) const {
  auto& own = static_cast<ZParallelNodeState&>(state);
  if (count > own.sum.Count()) {
    // Longer than prepared for: no scratch may be allocated here.
    ProcessBlockBySamples(context, state, channel, in, out, count);
    return;
  }
  if (children_.empty()) {
    std::fill(out, out + count, 0.0f);
    return;
  }
  float* sum = own.sum.Data();
  float* part = own.part.Data();
  children_[0]->ProcessBlock(context, ChildState(state, 0), channel, in, sum, count);
  for (int32_t i = 1; i < GetChildCount(); ++i) {
    children_[i]->ProcessBlock(context, ChildState(state, i), channel, in, part, count);
    for (int32_t k = 0; k < count; ++k) sum[k] += part[k];
  }
  for (int32_t k = 0; k < count; ++k) out[k] = sum[k] * scale_;
}

float ZChannelNode::ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                  const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                  float x) const {
  if (children_.empty()) return x;
  const int32_t k = channel.channel % GetChildCount();
  return children_[k]->ProcessSample(context, ChildState(state, k), channel, sampleIndex, x);
}

void ZChannelNode::ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                const ZAlgorithmChannel& channel, const float* in, float* out,
                                int32_t count) const {
  if (children_.empty()) {
    ZAlgorithmPassThrough(in, out, count);
    return;
  }
  const int32_t k = channel.channel % GetChildCount();
  children_[k]->ProcessBlock(context, ChildState(state, k), channel, in, out, count);
}
