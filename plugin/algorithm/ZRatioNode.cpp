#include "plugin/algorithm/ZRatioNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

float RatioMix(const ZAlgorithmValue& mix, const ZAlgorithmContext& context,
               const ZAlgorithmChannel& channel, int32_t index) {
  return static_cast<float>(ZAlgorithmClamp(mix.GetValue(context, channel, index), 0.0, 1.0));
}

}  // namespace

void ZRatioNode::SetParameters(const ZStringArray& list) {
  mix_ = ReadParameter(list, 0, kAlgorithmOne);
  position_ = ReadParameter(list, 1, kAlgorithmSignalD);
  curve_ = ReadParameter(list, 2, ZAlgorithmConstant(2.0));
}

std::unique_ptr<ZAlgorithmNodeState> ZRatioNode::CreateState(const ZAlgorithmContext& context) {
  auto state = std::make_unique<ZRatioNodeState>();
  CreateChildStates(context, *state);
  return state;
}

void ZRatioNode::PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const {
  ZSerialNode::PrepareState(context, state);
  auto& own = static_cast<ZRatioNodeState&>(state);
  own.sum.Grow(context.updateInterval);
  own.part.Grow(context.updateInterval);
}

ZRatioNode::Gains ZRatioNode::CurveGains(int32_t curve, double t) noexcept {
  constexpr double pi = std::numbers::pi;
  double upper = 0.0, lower = 1.0;
  switch (curve) {
    case 0:
      upper = t * t, lower = (1.0 - t) * (1.0 - t);
      break;
    case 1:
      upper = t, lower = 1.0 - t;
      break;
    case 2:
      upper = std::sin(t * pi / 2.0), lower = std::cos(t * pi / 2.0);
      break;
    case 3:
      upper = std::min(2.0 * t, 1.0), lower = std::min(2.0 - 2.0 * t, 1.0);
      break;
    case 4:
      upper = std::sin(std::min(pi * t, pi / 2.0));
      lower = std::sin(std::min(pi - pi * t, pi / 2.0));
      break;
    case 5:
      upper = 0.5 * std::sin(std::min(2.0 * pi * t - pi / 2.0, pi / 2.0)) + 0.5;
      lower = 0.5 * std::sin(std::min(1.5 * pi - 2.0 * pi * t, pi / 2.0)) + 0.5;
      break;
    case 6:
      upper = std::sin(std::min(2.0 * pi * t, pi / 2.0));
      lower = std::sin(std::min(2.0 * pi - 2.0 * pi * t, pi / 2.0));
      break;
    default:
      upper = 0.5 * std::sin(std::min(4.0 * pi * t - pi / 2.0, pi / 2.0)) + 0.5;
      lower = 0.5 * std::sin(std::min(3.5 * pi - 4.0 * pi * t, pi / 2.0)) + 0.5;
      break;
  }
  return {static_cast<float>(upper), static_cast<float>(lower)};
}

ZRatioNode::Selection ZRatioNode::Select(const ZAlgorithmContext& context, ZRatioNodeState& state,
                                         const ZAlgorithmChannel& channel, int32_t index) const {
  const double position = ZAlgorithmClamp(position_->GetValue(context, channel, index), 0.0, 1.0);
  // Rounded to the nearest curve, ties to even.
  state.curve = static_cast<int32_t>(
      std::nearbyint(ZAlgorithmClamp(curve_->GetValue(context, channel, index), 0.0, 7.0)));
  const float step = GetChildCount() < 2 ? 1.0f : static_cast<float>(1.0 / (GetChildCount() - 1));
  const float scaled = static_cast<float>(position) / step;
  const auto lower = static_cast<int32_t>(scaled);
  return {lower, CurveGains(state.curve, scaled - static_cast<float>(lower))};
}

float ZRatioNode::ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                float x) const {
  auto& own = static_cast<ZRatioNodeState&>(state);
  const float m = RatioMix(*mix_, context, channel, sampleIndex);
  const Selection selection = Select(context, own, channel, sampleIndex);
  if (children_.empty()) return x;
  float y = 0.0f;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    const float output =
        children_[i]->ProcessSample(context, ChildState(state, i), channel, sampleIndex, x);
    if (GetChildCount() == 1) {
      y = output;
    } else if (i == selection.lower) {
      y += selection.gains.lower * output;
    } else if (i == selection.lower + 1) {
      y += selection.gains.upper * output;
    }
  }
  return x + (y - x) * m;
}

void ZRatioNode::ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                              const ZAlgorithmChannel& channel, const float* in, float* out,
                              int32_t count) const {
  auto& own = static_cast<ZRatioNodeState&>(state);
  if (own.sum.Count() < std::min(count, context.updateInterval)) {
    // Not prepared for this interval: no scratch may be allocated here.
    ProcessBlockBySamples(context, state, channel, in, out, count);
    return;
  }
  float* sum = own.sum.Data();
  float* part = own.part.Data();
  ZForEachChunk(count, context.updateInterval, [&](int32_t start, int32_t length) {
    const float m0 = RatioMix(*mix_, context, channel, start);
    const Selection selection = Select(context, own, channel, start);
    if (m0 <= 1e-8f || children_.empty()) {
      ZAlgorithmPassThrough(in + start, out + start, length);
      return;
    }
    for (int32_t i = 0; i < GetChildCount(); ++i) {
      const bool single = GetChildCount() == 1;
      if (single || i == selection.lower) {
        children_[i]->ProcessBlock(context, ChildState(state, i), channel, in + start, sum, length);
        if (!single) {
          for (int32_t k = 0; k < length; ++k) sum[k] *= selection.gains.lower;
        }
      } else {
        children_[i]->ProcessBlock(context, ChildState(state, i), channel, in + start, part,
                                   length);
        if (i == selection.lower + 1) {
          for (int32_t k = 0; k < length; ++k) sum[k] += selection.gains.upper * part[k];
        }
      }
    }
    for (int32_t k = 0; k < length; ++k) {
      const float dry = in[start + k];
      out[start + k] = dry + (sum[k] - dry) * RatioMix(*mix_, context, channel, start + k);
    }
  });
}
