#include "plugin/algorithm/ZReductionNodes.h"

#include <algorithm>
#include <cmath>

namespace {

float ReductionMix(const ZAlgorithmValue& mix, const ZAlgorithmContext& context,
                   const ZAlgorithmChannel& channel, int32_t index) {
  return static_cast<float>(ZAlgorithmClamp(mix.GetValue(context, channel, index), 0.0, 1.0));
}

// One hold step of a channel with step length c: the wet value for input x.
float RateReductionStep(ZRateReductionRecord& r, float x, float c) {
  if (r.counter >= r.next) {
    r.previous = r.current;
    // The input line between the last two samples, read where the hold point falls.
    r.current = r.lastInput + (x - r.lastInput) * (r.next - std::trunc(r.next));
    const float k = std::ceil(r.next);
    r.counter -= k;
    r.next = r.next - k + c;
  }
  const float wet = r.previous + (r.current - r.previous) * (r.counter - r.next) / c;
  r.counter += 1.0f;
  r.lastInput = x;
  return wet;
}

}  // namespace

void ZBitReductionNode::SetParameters(const ZStringArray& list) {
  mix_ = ReadParameter(list, 0, kAlgorithmSignalD);
  bits_ = ReadParameter(list, 1, ZAlgorithmConstant(4.0));
  offset_ = ReadParameter(list, 2, kAlgorithmZero);
}

float ZBitReductionNode::Steps(const ZAlgorithmContext& context, const ZAlgorithmChannel& channel,
                               int32_t index, float bits) const {
  float offset =
      static_cast<float>(ZAlgorithmClamp(offset_->GetValue(context, channel, index), -4.0, 4.0));
  if (channel.channel & 1) offset = -offset;
  return std::exp(std::max(bits + offset, 1.0f) * 0.6931472f);
}

float ZBitReductionNode::ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState&,
                                       const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                       float x) const {
  const float m = ReductionMix(*mix_, context, channel, sampleIndex);
  const auto b = static_cast<float>(
      ZAlgorithmClamp(bits_->GetValue(context, channel, sampleIndex), 1.0, 16.0));
  if (m <= 1e-8f || b >= kFullBits - 1e-10f) return x;
  const float steps = Steps(context, channel, sampleIndex, b);
  return std::nearbyint(steps * x) * m / steps + (1.0f - m) * x;
}

void ZBitReductionNode::ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState&,
                                     const ZAlgorithmChannel& channel, const float* in, float* out,
                                     int32_t count) const {
  ZForEachChunk(count, context.updateInterval, [&](int32_t start, int32_t length) {
    const auto b =
        static_cast<float>(ZAlgorithmClamp(bits_->GetValue(context, channel, start), 1.0, 16.0));
    const float steps = Steps(context, channel, start, b);
    if (!(mix_->GetValue(context, channel, start) > 1e-8) || b >= kFullBits - 1e-10f) {
      ZAlgorithmPassThrough(in + start, out + start, length);
      return;
    }
    for (int32_t i = start; i < start + length; ++i) {
      const float dry = in[i];
      const float wet = std::nearbyint(steps * dry) / steps;
      out[i] = dry + (wet - dry) * ReductionMix(*mix_, context, channel, i);
    }
  });
}

void ZSampleRateReductionNode::SetParameters(const ZStringArray& list) {
  mix_ = ReadParameter(list, 0, kAlgorithmSignalD);
  frequency_ = ReadParameter(list, 1, kAlgorithmSignalF);
  spread_ = ReadParameter(list, 2, kAlgorithmZero);
}

std::unique_ptr<ZAlgorithmNodeState> ZSampleRateReductionNode::CreateState(
    const ZAlgorithmContext&) {
  return std::make_unique<ZSampleRateReductionNodeState>();
}

void ZSampleRateReductionNode::PrepareState(const ZAlgorithmContext& context,
                                            ZAlgorithmNodeState& state) const {
  auto& own = static_cast<ZSampleRateReductionNodeState&>(state);
  own.channels.SetCount(std::max(context.channels, 0));
  for (ZRateReductionRecord& record : own.channels) record = {};
}

float ZSampleRateReductionNode::StepLength(const ZAlgorithmContext& context,
                                           const ZAlgorithmChannel& channel, int32_t index) const {
  const double f =
      ZAlgorithmClamp(frequency_->GetValue(context, channel, index), 20.0, context.sampleRate);
  const double a = std::exp(ZAlgorithmClamp(spread_->GetValue(context, channel, index), -1.0, 1.0) *
                            0.6931471805599453);
  const double factor = (channel.channel & 1) ? a : 1.0 / a;
  return static_cast<float>(std::max(factor * context.sampleRate / f, 1.0));
}

float ZSampleRateReductionNode::ProcessSample(const ZAlgorithmContext& context,
                                              ZAlgorithmNodeState& state,
                                              const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                              float x) const {
  auto& own = static_cast<ZSampleRateReductionNodeState&>(state);
  if (!ZAlgorithmHasChannel(channel, own.channels.Count())) return x;
  const float wet = RateReductionStep(own.channels[channel.channel], x,
                                      StepLength(context, channel, sampleIndex));
  return x + (wet - x) * ReductionMix(*mix_, context, channel, sampleIndex);
}

void ZSampleRateReductionNode::ProcessBlock(const ZAlgorithmContext& context,
                                            ZAlgorithmNodeState& state,
                                            const ZAlgorithmChannel& channel, const float* in,
                                            float* out, int32_t count) const {
  auto& own = static_cast<ZSampleRateReductionNodeState&>(state);
  if (!ZAlgorithmHasChannel(channel, own.channels.Count())) {
    ZAlgorithmPassThrough(in, out, count);
    return;
  }
  ZRateReductionRecord record = own.channels[channel.channel];
  ZForEachChunk(count, context.updateInterval, [&](int32_t start, int32_t length) {
    const float c = StepLength(context, channel, start);
    if (!(mix_->GetValue(context, channel, start) > 1e-8)) {
      ZAlgorithmPassThrough(in + start, out + start, length);
      return;
    }
    for (int32_t i = start; i < start + length; ++i) {
      const float dry = in[i];
      const float wet = RateReductionStep(record, dry, c);
      out[i] = dry + (wet - dry) * ReductionMix(*mix_, context, channel, i);
    }
  });
  own.channels[channel.channel] = record;
}
