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

bool ZFilterNodeBase::AllConstant() const noexcept {
  return frequency_->IsConstant() && resonance_->IsConstant() && gain_->IsConstant() &&
         drive_->IsConstant();
}

template <typename DesignT, typename MemoryT>
std::unique_ptr<ZAlgorithmNodeState> ZFilterNodeT<DesignT, MemoryT>::CreateState(
    const ZAlgorithmContext& context) {
  auto state = std::make_unique<State>();
  CreateChildStates(context, *state);
  return state;
}

template <typename DesignT, typename MemoryT>
void ZFilterNodeT<DesignT, MemoryT>::PrepareState(const ZAlgorithmContext& context,
                                                  ZAlgorithmNodeState& state) const {
  ZSerialNode::PrepareState(context, state);
  auto& own = static_cast<State&>(state);
  own.memories.SetCount(context.channels > 0 ? context.channels : 0);
  for (MemoryT& memory : own.memories) memory = {};
  own.constantReady = false;
}

template <typename DesignT, typename MemoryT>
float ZFilterNodeT<DesignT, MemoryT>::ProcessSample(const ZAlgorithmContext& context,
                                                    ZAlgorithmNodeState& state,
                                                    const ZAlgorithmChannel& channel,
                                                    int32_t sampleIndex, float x) const {
  auto& own = static_cast<State&>(state);
  if (!ZAlgorithmHasChannel(channel, own.memories.Count())) return x;
  MemoryT& memory = own.memories[channel.channel];
  if (ZAlgorithmUpdateDue(context, false, false, sampleIndex)) {
    const ZFilterNodeSettings settings = ReadSettings(context, channel, sampleIndex);
    Design(settings, context, own.design);
    own.clipOn = settings.clipOn;
    own.clipAmount = settings.clipAmount;
  }
  if (!children_.empty()) return ProcessWithChildren(context, own, channel, sampleIndex, memory, x);
  float y = 0.0f;
  Run(own.design, memory, &x, &y, 1, own.clipOn, own.clipAmount);
  return y;
}

template <typename DesignT, typename MemoryT>
void ZFilterNodeT<DesignT, MemoryT>::ProcessBlock(const ZAlgorithmContext& context,
                                                  ZAlgorithmNodeState& state,
                                                  const ZAlgorithmChannel& channel, const float* in,
                                                  float* out, int32_t count) const {
  auto& own = static_cast<State&>(state);
  if (!children_.empty() || !ZAlgorithmHasChannel(channel, own.memories.Count())) {
    ProcessBlockBySamples(context, state, channel, in, out, count);
    return;
  }
  MemoryT& memory = own.memories[channel.channel];
  if (AllConstant()) {
    if (!own.constantReady) {
      own.constantSettings = ReadSettings(context, channel, 0);
      Design(own.constantSettings, context, own.constantDesign);
      own.constantReady = true;
    }
    Run(own.constantDesign, memory, in, out, count, own.constantSettings.clipOn,
        own.constantSettings.clipAmount);
    return;
  }
  ZForEachChunk(count, context.updateInterval, [&](int32_t start, int32_t length) {
    // Coefficients of their own: the sample path's stay as they are.
    const ZFilterNodeSettings settings = ReadSettings(context, channel, start);
    DesignT design;
    Design(settings, context, design);
    Run(design, memory, in + start, out + start, length, settings.clipOn, settings.clipAmount);
  });
}

template class ZFilterNodeT<ZFilter, ZFilterState>;
template class ZFilterNodeT<ZStateVariableFilter, ZStateVariableFilterState>;

// ---- ZFilterNode

void ZFilterNode::Design(const ZFilterNodeSettings& settings, const ZAlgorithmContext& context,
                         ZFilter& design) const {
  design.Setup(type_, settings.gain, settings.frequency, context.sampleRate, settings.q);
}

void ZFilterNode::Run(ZFilter& design, ZFilterState& memory, const float* in, float* out, int32_t n,
                      bool clipOn, double clipAmount) const {
  if (clipOn) {
    VecBiquadSoftClip2(&design, &memory, in, out, n, clipAmount);
  } else {
    VecBiquad(&design, &memory, in, out, n);
  }
}

float ZFilterNode::ProcessWithChildren(const ZAlgorithmContext& context, State& state,
                                       const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                       ZFilterState& m, float x) const {
  const ZFilter& s = state.design;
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
  m.y1 = FilterNodeClip(state.clipOn, state.clipAmount, fed);
  return static_cast<float>(h);
}

// ---- ZFastFilterNode

void ZFastFilterNode::Design(const ZFilterNodeSettings& settings, const ZAlgorithmContext& context,
                             ZStateVariableFilter& design) const {
  design.Setup(type_, settings.gain, settings.frequency, context.sampleRate, settings.q);
}

void ZFastFilterNode::Run(ZStateVariableFilter& design, ZStateVariableFilterState& memory,
                          const float* in, float* out, int32_t n, bool clipOn,
                          double clipAmount) const {
  if (clipOn) {
    VecStateVariableFilterSoftClip(&design, &memory, in, out, n, clipAmount);
  } else {
    VecStateVariableFilter(&design, &memory, in, out, n);
  }
}

float ZFastFilterNode::ProcessWithChildren(const ZAlgorithmContext& context, State& state,
                                           const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                           ZStateVariableFilterState& m, float x) const {
  const ZStateVariableFilter& f = state.design;
  const double difference = children_[0]->ProcessSample(context, ChildState(state, 0), channel,
                                                        sampleIndex, static_cast<float>(x - m.ic2));
  m.w3 = FilterNodeClip(state.clipOn, state.clipAmount, difference);
  m.w1 = f.a1 * m.ic1 + f.a2 * m.w3;
  m.w2 = m.ic2 + f.a2 * m.ic1 + f.a3 * m.w3;
  m.ic1 = FilterNodeLimit(2.0 * m.w1 - m.ic1);
  m.ic2 = FilterNodeLimit(2.0 * m.w2 - m.ic2);
  return static_cast<float>(
      FilterNodeClip(state.clipOn, state.clipAmount, f.m0 * x + f.m1 * m.w1 + f.m2 * m.w2));
}
