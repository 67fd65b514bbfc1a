#pragma once
// The node interface of the processing-algorithm language. A node holds configuration, fixed
// once the parser has given it its parameters and children; everything that processing changes
// lives in a state, one per processing instance, with per-channel memory inside.
//
// Calling order: CreateState and PrepareState (not on the audio thread), then for every block
// ProcessBlock on the root for each channel, in place.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZStringArray.h"
#include "plugin/algorithm/ZAlgorithmContext.h"
#include "plugin/algorithm/ZAlgorithmValue.h"

class ZAlgorithmNodeState {
 public:
  virtual ~ZAlgorithmNodeState() = default;
};

// The state of every container: the child states in child order.
class ZAlgorithmStateList : public ZAlgorithmNodeState {
 public:
  std::vector<std::unique_ptr<ZAlgorithmNodeState>> children;
};

using ZAlgorithmValuePtr = std::unique_ptr<ZAlgorithmValue>;

class ZAlgorithmNode {
 public:
  virtual ~ZAlgorithmNode() = default;

  // Takes the child and appends it, or returns false (the child is then destroyed): the
  // default refuses children.
  virtual bool AddChild(std::unique_ptr<ZAlgorithmNode> child);
  // Reads the parameter list (the entries between the brackets, split at ";").
  virtual void SetParameters(const ZStringArray& list);
  virtual std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context);
  // Brings the state to the context's channel count and rate and clears its memory.
  virtual void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const;
  // [not the audio thread] Grows the room that processing asked for through context.growth;
  // the memory stays. The default has none to grow.
  virtual void GrowState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const;
  // [audio thread] One sample of one channel; sampleIndex is its position in the block.
  virtual float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                              const ZAlgorithmChannel& channel, int32_t sampleIndex,
                              float x) const = 0;
  // [audio thread] count samples from in to out; in and out may be the same block.
  virtual void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                            const ZAlgorithmChannel& channel, const float* in, float* out,
                            int32_t count) const = 0;

  // The value of entry index: a copy of fallback when the entry is absent or empty, a control
  // signal for "f", "q", "c" or "d", a constant for a text of number characters only, an
  // expression otherwise (whose ZException passes on).
  static ZAlgorithmValuePtr ReadParameter(const ZStringArray& list, int32_t index,
                                          const ZAlgorithmValue& fallback);

 protected:
  // ProcessSample for every sample, in order: the block path of nodes whose every output feeds
  // the next input.
  void ProcessBlockBySamples(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                             const ZAlgorithmChannel& channel, const float* in, float* out,
                             int32_t count) const;
};

// The defaults shared by many nodes.
inline const ZAlgorithmConstant kAlgorithmZero{0.0};
inline const ZAlgorithmConstant kAlgorithmOne{1.0};
inline const ZAlgorithmVariable kAlgorithmSignalF{&ZAlgorithmChannel::f};
inline const ZAlgorithmVariable kAlgorithmSignalQ{&ZAlgorithmChannel::q};
inline const ZAlgorithmVariable kAlgorithmSignalC{&ZAlgorithmChannel::c};
inline const ZAlgorithmVariable kAlgorithmSignalD{&ZAlgorithmChannel::d};

// Whether a state prepared for count channels has memory for the channel.
inline bool ZAlgorithmHasChannel(const ZAlgorithmChannel& channel, int64_t count) noexcept {
  return channel.channel >= 0 && channel.channel < count;
}

// Whether a node's sample path recomputes its settings at the sample: once after preparation
// when every value is constant, else at every multiple of the update interval.
inline bool ZAlgorithmUpdateDue(const ZAlgorithmContext& context, bool allConstant, bool ready,
                                int32_t sampleIndex) noexcept {
  return allConstant ? !ready : (sampleIndex & (context.updateInterval - 1)) == 0;
}

// Copies count samples unless in and out are the same block.
void ZAlgorithmPassThrough(const float* in, float* out, int32_t count) noexcept;

// Runs body(start, length) over [0, count) in chunks of chunk samples, the last one shorter; a
// chunk below 1 means the whole block.
template <typename Body>
inline void ZForEachChunk(int32_t count, int32_t chunk, Body body) {
  if (chunk < 1) chunk = count;
  for (int32_t start = 0; start < count; start += chunk) {
    body(start, count - start < chunk ? count - start : chunk);
  }
}
