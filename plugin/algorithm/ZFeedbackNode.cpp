#include "plugin/algorithm/ZFeedbackNode.h"

#include <algorithm>
#include <cmath>

#include "plugin/algorithm/ZAlgorithmRing.h"

void ZFeedbackNode::SetParameters(const ZStringArray& list) {
  amount_ = ReadParameter(list, 0, kAlgorithmSignalC);
  ReadDelayParameter(list, 1);
  maximumDelay_ = ReadParameter(list, 2, kAlgorithmOne);
  clip_ = ReadParameter(list, 3, kAlgorithmOne);
}

void ZFeedbackNode::ReadDelayParameter(const ZStringArray& list, int32_t index) {
  delay_ = ReadParameter(list, index, ZAlgorithmConstant(0.1));
}

void ZFeedbackCombNode::ReadDelayParameter(const ZStringArray& list, int32_t index) {
  frequency_ = ReadParameter(list, index, kAlgorithmSignalF);
}

std::unique_ptr<ZAlgorithmNodeState> ZFeedbackNode::CreateState(const ZAlgorithmContext& context) {
  auto state = std::make_unique<ZFeedbackNodeState>();
  CreateChildStates(context, *state);
  return state;
}

void ZFeedbackNode::PrepareState(const ZAlgorithmContext& context,
                                 ZAlgorithmNodeState& state) const {
  ZSerialNode::PrepareState(context, state);
  auto& own = static_cast<ZFeedbackNodeState&>(state);
  const double longest =
      maximumDelay_->IsConstant()
          ? ZAlgorithmClamp(maximumDelay_->GetValue(context, ZAlgorithmChannel::Silent(), 0),
                            kMinimumMaximumDelay, kMaximumDelay)
          : kMaximumDelay;
  const auto n = static_cast<int64_t>(std::ceil(longest * context.sampleRate));
  const int32_t length = detail::ZRingLengthAbove(std::max<int64_t>(n, 0) + 5);
  own.lines.resize(static_cast<size_t>(std::max(context.channels, 0)));
  for (ZInterpolatedDelay& line : own.lines) {
    line.SetLength(length);
    line.Clear();
  }
  own.setupPending = true;
}

double ZFeedbackNode::GetDelaySamples(const ZAlgorithmContext& context,
                                      const ZFeedbackNodeState& state,
                                      const ZAlgorithmChannel& channel, int32_t sampleIndex) const {
  const double delay = ZAlgorithmClamp(delay_->GetValue(context, channel, sampleIndex),
                                       1.0 / context.sampleRate, kMaximumDelay);
  return std::min(delay, state.maximumDelay) * context.sampleRate;
}

double ZFeedbackCombNode::GetDelaySamples(const ZAlgorithmContext& context,
                                          const ZFeedbackNodeState& state,
                                          const ZAlgorithmChannel& channel,
                                          int32_t sampleIndex) const {
  const double frequency =
      ZAlgorithmClamp(frequency_->GetValue(context, channel, sampleIndex), 1.0, HUGE_VAL);
  return std::min(state.maximumDelay * context.sampleRate, context.sampleRate / frequency);
}

float ZFeedbackNode::ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                   const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                   float x) const {
  auto& own = static_cast<ZFeedbackNodeState&>(state);
  if (!ZAlgorithmHasChannel(channel, static_cast<int64_t>(own.lines.size()))) return x;
  if (own.setupPending) {
    // The rings were sized in PrepareState for at least this maximum delay.
    own.maximumDelay = ZAlgorithmClamp(maximumDelay_->GetValue(context, channel, sampleIndex),
                                       kMinimumMaximumDelay, kMaximumDelay);
    own.clip = clip_->GetValue(context, channel, sampleIndex) > 0.5;
    own.setupPending = false;
  }
  const auto g = static_cast<float>(
      ZAlgorithmClamp(amount_->GetValue(context, channel, sampleIndex), -1.0, 1.0));
  const double delay = GetDelaySamples(context, own, channel, sampleIndex);
  ZInterpolatedDelay& line = own.lines[static_cast<size_t>(channel.channel)];
  const float* ring = line.GetBuffer();
  const int32_t length = line.GetLength();
  const detail::ZRingPoint at = detail::ZRingLocate(line.GetWritePosition() - delay, length);
  const float v = delay > 2.0 ? detail::ZRingReadCubic(ring, length, at)
                              : detail::ZRingReadLinear(ring, length, at);
  float s = x + g * v;
  s = ZSerialNode::ProcessSample(context, state, channel, sampleIndex, s);
  if (own.clip) s = std::clamp(s, -1.0f, 1.0f);
  line.Write(s);
  return s;
}

void ZFeedbackNode::ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                 const ZAlgorithmChannel& channel, const float* in, float* out,
                                 int32_t count) const {
  ProcessBlockBySamples(context, state, channel, in, out, count);
}
