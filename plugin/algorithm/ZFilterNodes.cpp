#include "plugin/algorithm/ZFilterNodes.h"

#include "dsp/filters/ZSoftClip.h"
#include "dsp/kernels/ZVecKernelTable.h"

namespace {

// Children can make the recursion unstable: its values are held within ±100000, as the plain
// sections hold theirs, so that the output stays finite.
double FilterNodeLimit(double v) { return ZAlgorithmClamp(v, -100000.0, 100000.0); }

// The drive's soft clipping of a recursion value.
double FilterNodeClip(bool on, double amount, double v) {
  return on ? v + (ZSoftClip(v) - v) * amount : v;
}

}  // namespace

void ZFilterNodeBase::SetParameters(const ZStringArray& list) {
  frequency_ = ReadParameter(list, 0, kAlgorithmSignalF);
  resonance_ = ReadParameter(list, 1, kAlgorithmSignalQ);
  gain_ = ReadParameter(list, 2, ZAlgorithmVariable(&ZAlgorithmChannel::c, 20.0));
  drive_ = ReadParameter(list, 3, kAlgorithmZero);
}

ZFilterNodeSettings ZFilterNodeBase::ReadSettings(const ZAlgorithmContext& context,
                                                  const ZAlgorithmChannel& channel,
                                                  int32_t sampleIndex) const {
  ZFilterNodeSettings settings{};
  settings.frequency = ZAlgorithmClamp(frequency_->GetValue(context, channel, sampleIndex), 1.0,
                                       0.49999 * context.sampleRate);
  const double r = ZAlgorithmClamp(resonance_->GetValue(context, channel, sampleIndex), 0.0, 1.0);
  settings.q = 0.05 + 99.95 * (r * r) * (r * r);
  settings.gain = ZAlgorithmClamp(gain_->GetValue(context, channel, sampleIndex), -100.0, 100.0);
  const double d = ZAlgorithmClamp(drive_->GetValue(context, channel, sampleIndex), 0.0, 1.0);
  settings.clipOn = d > 1e-8;
  settings.clipAmount = settings.clipOn ? (d * d) * (d * d) : d;
  return settings;
}

int32_t ZFilterNodeBase::ChunkLength(const ZAlgorithmContext& context, int32_t count) const {
  const bool constant = frequency_->IsConstant() && resonance_->IsConstant() &&
                        gain_->IsConstant() && drive_->IsConstant();
  return constant ? count : context.updateInterval;
}

template <typename State>
void ZFilterNodeBase::PrepareMemories(const ZAlgorithmContext& context,
                                      ZAlgorithmNodeState& state) const {
  ZSerialNode::PrepareState(context, state);
  auto& own = static_cast<State&>(state);
  own.memories.SetCount(context.channels > 0 ? context.channels : 0);
  for (auto& memory : own.memories) memory = {};
}

// ---- ZFilterNode

void ZFilterNode::Design(const ZFilterNodeSettings& settings, const ZAlgorithmContext& context,
                         ZFilter& section) const {
  section.Setup(type_, settings.gain, settings.frequency, context.sampleRate, settings.q);
}

std::unique_ptr<ZAlgorithmNodeState> ZFilterNode::CreateState(const ZAlgorithmContext& context) {
  auto state = std::make_unique<ZFilterNodeState>();
  CreateChildStates(context, *state);
  return state;
}

void ZFilterNode::PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const {
  PrepareMemories<ZFilterNodeState>(context, state);
}

float ZFilterNode::ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                 const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                 float x) const {
  auto& own = static_cast<ZFilterNodeState&>(state);
  ZFilterState* memory = Memory(own, channel);
  if (memory == nullptr) return x;
  if ((sampleIndex & (context.updateInterval - 1)) == 0) {
    const ZFilterNodeSettings settings = ReadSettings(context, channel, sampleIndex);
    Design(settings, context, own.design);
    own.clipOn = settings.clipOn;
    own.clipAmount = settings.clipAmount;
  }
  if (children_.empty()) {
    // The block path's kernels, one sample long, so that both paths compute alike.
    float y = 0.0f;
    if (own.clipOn) {
      VecBiquadSoftClip2(&own.design, memory, &x, &y, 1, own.clipAmount);
    } else {
      VecBiquad(&own.design, memory, &x, &y, 1);
    }
    return y;
  }
  const ZFilter& s = own.design;
  ZFilterState& m = *memory;
  const double h =
      FilterNodeLimit(s.b0 * x + s.b1 * m.x1 + s.b2 * m.x2 + s.fb1 * m.y1 + s.fb2 * m.y2);
  m.x2 = m.x1;
  m.x1 = x;
  m.y2 = m.y1;
  if (GetChildCount() >= 2) {
    m.y2 = children_[1]->ProcessSample(context, ChildState(state, 1), channel, sampleIndex,
                                       static_cast<float>(m.y2));
  }
  const double fed = children_[0]->ProcessSample(context, ChildState(state, 0), channel,
                                                 sampleIndex, static_cast<float>(h));
  m.y1 = FilterNodeClip(own.clipOn, own.clipAmount, fed);
  return static_cast<float>(h);
}

void ZFilterNode::ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                               const ZAlgorithmChannel& channel, const float* in, float* out,
                               int32_t count) const {
  auto& own = static_cast<ZFilterNodeState&>(state);
  ZFilterState* memory = Memory(own, channel);
  if (!children_.empty() || memory == nullptr) {
    ProcessBlockBySamples(context, state, channel, in, out, count);
    return;
  }
  ZForEachChunk(count, ChunkLength(context, count), [&](int32_t start, int32_t length) {
    const ZFilterNodeSettings settings = ReadSettings(context, channel, start);
    ZFilter section;
    Design(settings, context, section);
    if (settings.clipOn) {
      VecBiquadSoftClip2(&section, memory, in + start, out + start, length, settings.clipAmount);
    } else {
      VecBiquad(&section, memory, in + start, out + start, length);
    }
  });
}

// ---- ZFastFilterNode

std::unique_ptr<ZAlgorithmNodeState> ZFastFilterNode::CreateState(
    const ZAlgorithmContext& context) {
  auto state = std::make_unique<ZFastFilterNodeState>();
  CreateChildStates(context, *state);
  return state;
}

void ZFastFilterNode::PrepareState(const ZAlgorithmContext& context,
                                   ZAlgorithmNodeState& state) const {
  PrepareMemories<ZFastFilterNodeState>(context, state);
}

float ZFastFilterNode::ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                     const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                     float x) const {
  auto& own = static_cast<ZFastFilterNodeState&>(state);
  ZStateVariableFilterState* memory = Memory(own, channel);
  if (memory == nullptr) return x;
  if ((sampleIndex & (context.updateInterval - 1)) == 0) {
    const ZFilterNodeSettings settings = ReadSettings(context, channel, sampleIndex);
    own.design.Setup(type_, settings.gain, settings.frequency, context.sampleRate, settings.q);
    own.clipOn = settings.clipOn;
    own.clipAmount = settings.clipAmount;
  }
  if (children_.empty()) {
    float y = 0.0f;
    if (own.clipOn) {
      VecStateVariableFilterSoftClip(&own.design, memory, &x, &y, 1, own.clipAmount);
    } else {
      VecStateVariableFilter(&own.design, memory, &x, &y, 1);
    }
    return y;
  }
  const ZStateVariableFilter& f = own.design;
  ZStateVariableFilterState& m = *memory;
  const double difference = children_[0]->ProcessSample(context, ChildState(state, 0), channel,
                                                        sampleIndex, static_cast<float>(x - m.ic2));
  m.w3 = FilterNodeClip(own.clipOn, own.clipAmount, difference);
  m.w1 = f.a1 * m.ic1 + f.a2 * m.w3;
  m.w2 = m.ic2 + f.a2 * m.ic1 + f.a3 * m.w3;
  m.ic1 = FilterNodeLimit(2.0 * m.w1 - m.ic1);
  m.ic2 = FilterNodeLimit(2.0 * m.w2 - m.ic2);
  return static_cast<float>(FilterNodeClip(own.clipOn, own.clipAmount, f.m0 * x + f.m1 * m.w1 + f.m2 * m.w2));
}

void ZFastFilterNode::ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                   const ZAlgorithmChannel& channel, const float* in, float* out,
                                   int32_t count) const {
  auto& own = static_cast<ZFastFilterNodeState&>(state);
  ZStateVariableFilterState* memory = Memory(own, channel);
  if (!children_.empty() || memory == nullptr) {
    ProcessBlockBySamples(context, state, channel, in, out, count);
    return;
  }
  ZForEachChunk(count, ChunkLength(context, count), [&](int32_t start, int32_t length) {
    const ZFilterNodeSettings settings = ReadSettings(context, channel, start);
    ZStateVariableFilter design;
    design.Setup(type_, settings.gain, settings.frequency, context.sampleRate, settings.q);
    if (settings.clipOn) {
      VecStateVariableFilterSoftClip(&design, memory, in + start, out + start, length,
                                     settings.clipAmount);
    } else {
      VecStateVariableFilter(&design, memory, in + start, out + start, length);
    }
  });
}
