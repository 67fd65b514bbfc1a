#include "plugin/algorithm/ZCombNode.h"

#include <algorithm>
#include <cmath>

#include "dsp/filters/ZSoftClip.h"
#include "plugin/algorithm/ZAlgorithmRing.h"

void ZCombNode::SetParameters(const ZStringArray& list) {
  const int32_t tapCount = std::max(1, (list.Count() - 2) / 2);
  taps_.resize(static_cast<size_t>(tapCount));
  feedback_ = ReadParameter(list, 0, kAlgorithmSignalC);
  saturation_ = ReadParameter(list, 1, kAlgorithmSignalC);
  lowestFrequency_ =
      list.Count() > 2 && list[2].Length() > 0 ? std::max(list[2].ToNumber(), 0.01) : 20.0;
  if (!(lowestFrequency_ <= 1e300)) lowestFrequency_ = 20.0;  // NaN or infinity from the text
  for (int32_t k = 0; k < tapCount; ++k) {
    taps_[k].frequency = ReadParameter(list, 3 + 2 * k, kAlgorithmSignalF);
    taps_[k].mix = ReadParameter(list, 4 + 2 * k, kAlgorithmSignalQ);
  }
  scale_ = static_cast<float>(1.0 / tapCount);
}

std::unique_ptr<ZAlgorithmNodeState> ZCombNode::CreateState(const ZAlgorithmContext&) {
  return std::make_unique<ZCombNodeState>();
}

void ZCombNode::PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const {
  auto& own = static_cast<ZCombNodeState&>(state);
  // n + 6 stays below the ring length: the reads lie up to n + 3 samples back, and the cubic
  // looks one further.
  own.lowestFrequency =
      std::max(lowestFrequency_, context.sampleRate / static_cast<double>(kMaxRingLength - 7));
  const auto n = static_cast<int64_t>(std::ceil(context.sampleRate / own.lowestFrequency));
  const int32_t length = detail::ZRingLengthAbove(n + 6);
  own.lines.resize(static_cast<size_t>(std::max(context.channels, 0)));
  for (ZInterpolatedDelay& line : own.lines) {
    line.SetLength(length);
    line.Clear();
  }
  own.tapTable.Grow(2 * GetTapCount());
}

void ZCombNode::Update(const ZAlgorithmContext& context, ZCombNodeState& state,
                       const ZAlgorithmChannel& channel, int32_t sampleIndex) const {
  state.feedbackPerTap = static_cast<float>(ZAlgorithmClamp(
                             feedback_->GetValue(context, channel, sampleIndex), -1.0, 1.0)) *
                         scale_;
  state.saturationAmount = static_cast<float>(
      ZAlgorithmClamp(saturation_->GetValue(context, channel, sampleIndex), 0.0, 1.0));
  state.saturationOn = state.saturationAmount > 1e-10f;
  const double highest = 0.49999 * context.sampleRate;
  float* table = state.tapTable.Data();
  for (int32_t k = 0; k < GetTapCount(); ++k) {
    const Tap& tap = taps_[k];
    // The lowest frequency wins where the two bounds cross.
    const double f = std::max(
        std::min(
            ZAlgorithmClamp(tap.frequency->GetValue(context, channel, sampleIndex), 0.0, HUGE_VAL),
            highest),
        state.lowestFrequency);
    table[2 * k] = static_cast<float>(-context.sampleRate / f);
    table[2 * k + 1] = static_cast<float>(
        ZAlgorithmClamp(tap.mix->GetValue(context, channel, sampleIndex), 0.0, 1.0));
  }
}

float ZCombNode::Step(ZCombNodeState& state, ZInterpolatedDelay& line, float x) const {
  const float* ring = line.GetBuffer();
  const int32_t length = line.GetLength();
  const double back = line.GetWritePosition() - 3.0;
  const float* table = state.tapTable.Data();
  float out = 0.0f;
  float fed = 0.0f;
  for (int32_t k = 0; k < GetTapCount(); ++k) {
    const float v =
        detail::ZRingReadCubic(ring, length, detail::ZRingLocate(back + table[2 * k], length));
    out += x + (v - x) * table[2 * k + 1];
    fed += v * state.feedbackPerTap;
  }
  if (state.saturationOn) fed += (ZSoftClip(fed) - fed) * state.saturationAmount;
  line.Write(x + std::clamp(fed, -100.0f, 100.0f));
  return out * scale_;
}

float ZCombNode::ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                               const ZAlgorithmChannel& channel, int32_t sampleIndex,
                               float x) const {
  auto& own = static_cast<ZCombNodeState&>(state);
  if (!ZAlgorithmHasChannel(channel, static_cast<int64_t>(own.lines.size()))) return x;
  if (ZAlgorithmUpdateDue(context, false, false, sampleIndex))
    Update(context, own, channel, sampleIndex);
  return Step(own, own.lines[static_cast<size_t>(channel.channel)], x);
}

void ZCombNode::ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                             const ZAlgorithmChannel& channel, const float* in, float* out,
                             int32_t count) const {
  auto& own = static_cast<ZCombNodeState&>(state);
  if (!ZAlgorithmHasChannel(channel, static_cast<int64_t>(own.lines.size()))) {
    ZAlgorithmPassThrough(in, out, count);
    return;
  }
  ZInterpolatedDelay& line = own.lines[static_cast<size_t>(channel.channel)];
  ZForEachChunk(count, context.updateInterval, [&](int32_t start, int32_t length) {
    Update(context, own, channel, start);
    for (int32_t i = start; i < start + length; ++i) out[i] = Step(own, line, in[i]);
  });
}
