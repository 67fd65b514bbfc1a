#include "plugin/algorithm/ZCompanderNode.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCompanderDbToLn = 0.11512925464970228;  // ln(10) / 20

// Stores value in field and reports whether it moved by at least 1e-10.
bool CompanderStore(double& field, double value) noexcept {
  if (std::fabs(value - field) < 1e-10) return false;
  field = value;
  return true;
}

}  // namespace

ZCompanderNodeState::ZCompanderNodeState() {
  settings.SetDefaults();
  settings.SampleRate = 0.0;
  settings.Mix = 1.0;
  settings.InputGain = settings.OutputGain = settings.GainScale = 1.0;
  settings.AutoGain = 0.5;
  settings.Invert = false;
  settings.CurveDomain = kCurveSquared;
  settings.UseSecondCurve = false;
  segment.Threshold = 0.5;
  segment.Ratio = 1.0;
  segment.Knee = 0.0;
  segment.Range = 96.0;
  segment.AboveThreshold = 1;
}

void ZCompanderNode::SetParameters(const ZStringArray& list) {
  amount_ = ReadParameter(list, 0, kAlgorithmOne);
  gain_ = ReadParameter(list, 1, kAlgorithmZero);
  threshold_ = ReadParameter(list, 2, ZAlgorithmConstant(-40.0));
  ratio_ = ReadParameter(list, 3, ZAlgorithmConstant(21.0));
  attack_ = ReadParameter(list, 4, ZAlgorithmConstant(0.01));
  release_ = ReadParameter(list, 5, ZAlgorithmConstant(0.1));
}

std::unique_ptr<ZAlgorithmNodeState> ZCompanderNode::CreateState(const ZAlgorithmContext& context) {
  auto state = std::make_unique<ZCompanderNodeState>();
  CreateChildStates(context, *state);
  return state;
}

void ZCompanderNode::PrepareState(const ZAlgorithmContext& context,
                                  ZAlgorithmNodeState& state) const {
  ZSerialNode::PrepareState(context, state);
  auto& own = static_cast<ZCompanderNodeState&>(state);
  const ZAlgorithmChannel& silent = ZAlgorithmChannel::Silent();

  const double threshold =
      std::exp(ZAlgorithmClamp(threshold_->GetValue(context, silent, 0), -80.0, 0.0) *
               kCompanderDbToLn);
  const double ratio = ZAlgorithmClamp(ratio_->GetValue(context, silent, 0), 1.0, 1.7e308);
  own.settings.Threshold = threshold;
  own.segment.Threshold = threshold;
  // 20 and more is infinite; the curve builder takes 20 itself as its infinite mark.
  own.segment.Ratio = ratio >= 20.0 ? 20.0 : ratio;
  own.settings.TransferCurve.RemoveAllPoints();
  own.settings.TransferCurve.BumpRevision();
  BuildTransferCurve(&own.segment, 1, nullptr, own.settings.TransferCurve, 0.0, false);
  own.fullScaleValue = own.settings.TransferCurve.ValueAt(1.0);
  ZFollowerSettings converted = own.settings;  // Configure converts the curve in place
  own.detector.Configure(converted);

  own.channels.resize(static_cast<size_t>(std::max(context.channels, 0)));
  for (std::unique_ptr<ZDetectorChannel>& channel : own.channels) {
    if (!channel) channel = std::make_unique<ZDetectorChannel>();
    channel->Reset();
  }
  own.scratch.Grow(std::max(context.updateInterval, 1));
  // Forces the first update to derive the times and factors from the values.
  own.settings.SampleRate = -1.0;
}

void ZCompanderNode::Update(const ZAlgorithmContext& context, ZCompanderNodeState& state,
                            const ZAlgorithmChannel& channel, int32_t sampleIndex) const {
  ZFollowerSettings& s = state.settings;
  bool changed = CompanderStore(
      s.Mix, ZAlgorithmClamp(amount_->GetValue(context, channel, sampleIndex), 0.0, 1.0));
  changed |= CompanderStore(
      s.OutputGain,
      std::exp(ZAlgorithmClamp(gain_->GetValue(context, channel, sampleIndex), -20.0, 20.0) *
               kCompanderDbToLn));
  changed |= CompanderStore(s.SampleRate, context.sampleRate);
  changed |= CompanderStore(
      s.Attack, ZAlgorithmClamp(attack_->GetValue(context, channel, sampleIndex), 0.0, 1.0));
  changed |= CompanderStore(
      s.Release, ZAlgorithmClamp(release_->GetValue(context, channel, sampleIndex), 0.001, 10.0));
  if (!changed) return;

  // The curve stays as prepared; only the times and the gain factors follow, which allocates
  // nothing (the custom step shapes are not used).
  ZEnvelopeFollower& d = state.detector;
  d.SetTimes(s);
  d.Mix = s.Mix;
  d.DryGain = 1.0 - s.Mix;
  d.OutputGain =
      s.OutputGain * (s.AutoGain / std::max(state.fullScaleValue, 1e-5) + (1.0 - s.AutoGain));
  d.WetScale = s.Mix * d.OutputGain;
  d.InverseScale = 1.0 / d.OutputGain;
  for (std::unique_ptr<ZDetectorChannel>& memory : state.channels) d.AttachChannel(*memory);
}

float ZCompanderNode::ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                    const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                    float x) const {
  auto& own = static_cast<ZCompanderNodeState&>(state);
  if (!ZAlgorithmHasChannel(channel, static_cast<int64_t>(own.channels.size()))) return x;
  Update(context, own, channel, sampleIndex);
  ZEnvelopeFollower& d = own.detector;
  const float power = x * x;
  const double level =
      d.ProcessSample(*own.channels[static_cast<size_t>(channel.channel)], power);
  const double g = d.DryGain + d.WetScale * d.CurveGain(level + 1e-15);
  const auto y = static_cast<float>(x * g);
  return static_cast<float>(ZSerialNode::ProcessSample(context, state, channel, sampleIndex, y) /
                            g);
}

void ZCompanderNode::ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                  const ZAlgorithmChannel& channel, const float* in, float* out,
                                  int32_t count) const {
  auto& own = static_cast<ZCompanderNodeState&>(state);
  if (!ZAlgorithmHasChannel(channel, static_cast<int64_t>(own.channels.size()))) {
    ZAlgorithmPassThrough(in, out, count);
    return;
  }
  if (own.scratch.Count() < std::min(count, context.updateInterval < 1 ? count
                                                                       : context.updateInterval)) {
    // Not prepared for this interval: no scratch may be allocated here.
    ProcessBlockBySamples(context, state, channel, in, out, count);
    return;
  }
  ZDetectorChannel& memory = *own.channels[static_cast<size_t>(channel.channel)];
  float* gain = own.scratch.Data();
  ZForEachChunk(count, context.updateInterval, [&](int32_t start, int32_t length) {
    Update(context, own, channel, start);
    for (int32_t i = 0; i < length; ++i) gain[i] = in[start + i] * in[start + i];
    own.detector.ProcessBlock(memory, gain, length);
    for (int32_t i = 0; i < length; ++i) out[start + i] = in[start + i] * gain[i];
    ZSerialNode::ProcessBlock(context, state, channel, out + start, out + start, length);
    for (int32_t i = 0; i < length; ++i) out[start + i] /= gain[i];
  });
}
