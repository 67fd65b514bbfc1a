#include "plugin/algorithm/ZCompressorNode.h"

#include <algorithm>
#include <cmath>

namespace {

// exp(-1 / (time × rate)), 0 for a length below 1e-10 samples.
double CompressorCoefficient(double seconds, double sampleRate) {
  const double t = ZAlgorithmClamp(seconds, 0.0, 100.0) * sampleRate;
  return std::fabs(t) < 1e-10 ? 0.0 : std::exp(-1.0 / t);
}

}  // namespace

void ZCompressorNode::SetParameters(const ZStringArray& list) {
  threshold_ = ReadParameter(list, 0, kAlgorithmZero);
  ratio_ = ReadParameter(list, 1, ZAlgorithmConstant(2147483.647));
  attack_ = ReadParameter(list, 2, kAlgorithmZero);
  release_ = ReadParameter(list, 3, ZAlgorithmConstant(0.01));
  allConstant_ = threshold_->IsConstant() && ratio_->IsConstant() && attack_->IsConstant() &&
                 release_->IsConstant();
}

std::unique_ptr<ZAlgorithmNodeState> ZCompressorNode::CreateState(const ZAlgorithmContext&) {
  return std::make_unique<ZCompressorNodeState>();
}

void ZCompressorNode::PrepareState(const ZAlgorithmContext& context,
                                   ZAlgorithmNodeState& state) const {
  auto& own = static_cast<ZCompressorNodeState&>(state);
  own.coefsReady = false;
  own.channels.assign(static_cast<size_t>(std::max(context.channels, 0)), 0.0);
}

void ZCompressorNode::Update(const ZAlgorithmContext& context, ZCompressorNodeState& state,
                             const ZAlgorithmChannel& channel, int32_t sampleIndex,
                             double lowestRatio) const {
  state.thresholdDb =
      ZAlgorithmClamp(threshold_->GetValue(context, channel, sampleIndex), -200.0, 200.0);
  state.thresholdLinear = std::exp(state.thresholdDb * 0.11512925464970228);
  state.slope =
      1.0 / ZAlgorithmClamp(ratio_->GetValue(context, channel, sampleIndex), lowestRatio, 1e10) -
      1.0;
  state.attackCoef =
      CompressorCoefficient(attack_->GetValue(context, channel, sampleIndex), context.sampleRate);
  state.releaseCoef =
      CompressorCoefficient(release_->GetValue(context, channel, sampleIndex), context.sampleRate);
  state.coefsReady = true;
}

float ZCompressorNode::Step(const ZCompressorNodeState& state, double& envelope, float x) noexcept {
  const double w = std::fabs(static_cast<double>(x));
  envelope = w + (envelope - w) * (w > envelope ? state.attackCoef : state.releaseCoef);
  if (!(envelope > state.thresholdLinear)) return x;
  // 8.685889638065037 = 20 / ln(10): the gain is 10^((level dB - threshold) × slope / 20).
  const double gain = std::exp((std::log(envelope) * 8.685889638065037 - state.thresholdDb) *
                               state.slope * 0.11512925464970228);
  return static_cast<float>(gain * x);
}

float ZCompressorNode::ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                     const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                     float x) const {
  auto& own = static_cast<ZCompressorNodeState&>(state);
  if (!ZAlgorithmHasChannel(channel, static_cast<int64_t>(own.channels.size()))) return x;
  if (ZAlgorithmUpdateDue(context, allConstant_, own.coefsReady, sampleIndex)) {
    Update(context, own, channel, sampleIndex, 1.0);
  }
  return Step(own, own.channels[static_cast<size_t>(channel.channel)], x);
}

void ZCompressorNode::ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                   const ZAlgorithmChannel& channel, const float* in, float* out,
                                   int32_t count) const {
  auto& own = static_cast<ZCompressorNodeState&>(state);
  if (!ZAlgorithmHasChannel(channel, static_cast<int64_t>(own.channels.size()))) {
    ZAlgorithmPassThrough(in, out, count);
    return;
  }
  double& envelope = own.channels[static_cast<size_t>(channel.channel)];
  ZForEachChunk(count, allConstant_ ? count : context.updateInterval,
                [&](int32_t start, int32_t length) {
                  Update(context, own, channel, start, 1e-10);
                  for (int32_t i = start; i < start + length; ++i) {
                    out[i] = Step(own, envelope, in[i]);
                  }
                });
}
