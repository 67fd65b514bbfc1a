#include "plugin/algorithm/ZSaturationNode.h"

#include <algorithm>
#include <cmath>

ZSaturationNodeState::ZSaturationNodeState() {
  shaper.mix = 1.0f;
  shaper.evenHarmonics = 0.0f;
  shaper.SetType(ZWaveshaper::Soft1, 0.0, false, false);
}

void ZSaturationNode::SetParameters(const ZStringArray& list) {
  mix_ = ReadParameter(list, 0, kAlgorithmSignalD);
  shape_ = ReadParameter(list, 1, kAlgorithmZero);
  analog_ = ReadParameter(list, 2, kAlgorithmZero);
  allConstant_ = mix_->IsConstant() && shape_->IsConstant() && analog_->IsConstant();
}

std::unique_ptr<ZAlgorithmNodeState> ZSaturationNode::CreateState(const ZAlgorithmContext&) {
  return std::make_unique<ZSaturationNodeState>();
}

void ZSaturationNode::PrepareState(const ZAlgorithmContext& context,
                                   ZAlgorithmNodeState& state) const {
  auto& own = static_cast<ZSaturationNodeState&>(state);
  own.coefsReady = false;
  own.channels.assign(static_cast<size_t>(std::max(context.channels, 0)), ZShaperAntialiasState{});
}

void ZSaturationNode::Update(const ZAlgorithmContext& context, ZSaturationNodeState& state,
                             const ZAlgorithmChannel& channel, int32_t sampleIndex) const {
  state.coefsReady = true;
  // Rounded to the nearest type, ties to even.
  const double type =
      std::nearbyint(ZAlgorithmClamp(shape_->GetValue(context, channel, sampleIndex), 0.0, 8.0));
  state.shaper.SetType(static_cast<int32_t>(type), 0.0, false, false);
  state.shaper.mix =
      static_cast<float>(ZAlgorithmClamp(mix_->GetValue(context, channel, sampleIndex), 0.0, 1.0));
  state.shaper.evenHarmonics = static_cast<float>(
      ZAlgorithmClamp(analog_->GetValue(context, channel, sampleIndex), 0.0, 10.0));
}

float ZSaturationNode::ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                     const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                     float x) const {
  auto& own = static_cast<ZSaturationNodeState&>(state);
  if (!ZAlgorithmHasChannel(channel, static_cast<int64_t>(own.channels.size()))) return x;
  if (ZAlgorithmUpdateDue(context, allConstant_, own.coefsReady, sampleIndex)) {
    Update(context, own, channel, sampleIndex);
  }
  float y = x;
  own.shaper.ProcessRamped(&own.channels[static_cast<size_t>(channel.channel)], &x, &y, 1,
                           own.shaper.mix, 0.0);
  return y;
}

void ZSaturationNode::ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                   const ZAlgorithmChannel& channel, const float* in, float* out,
                                   int32_t count) const {
  auto& own = static_cast<ZSaturationNodeState&>(state);
  if (!ZAlgorithmHasChannel(channel, static_cast<int64_t>(own.channels.size()))) {
    ZAlgorithmPassThrough(in, out, count);
    return;
  }
  ZShaperAntialiasState& memory = own.channels[static_cast<size_t>(channel.channel)];
  ZForEachChunk(
      count, allConstant_ ? count : context.updateInterval, [&](int32_t start, int32_t length) {
        Update(context, own, channel, start);
        own.shaper.ProcessRamped(&memory, in + start, out + start, length, own.shaper.mix, 0.0);
      });
}
