#pragma once
// The shaping pipeline of the curve nodes: the input magnitude, clipped at 1, is warped, read
// from the node's curve (over the magnitude, or over the signed value when the node is bipolar),
// unwarped, given its sign back and mixed with the dry sample. Derived supplies
//   Shape Refresh(context, state, channel, settingsIndex, curveIndex) const
// (Shape has int32_t warp and bool bipolar, read with WarpAt and BipolarAt) and
//   static float Read(Shape& shape, float u).
// No memory per channel: one state serves all channels.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "plugin/algorithm/ZAlgorithmNode.h"
#include "plugin/algorithm/ZAlgorithmWarp.h"

template <class Derived, class State>
class ZShapingNode : public ZAlgorithmNode {
 public:
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override {
    const float mix = MixAt(context, channel, sampleIndex);
    if (mix <= 1e-8f) return x;
    // The curve takes its values at the block's first sample, whatever the sample.
    auto shape = Self().Refresh(context, static_cast<State&>(state), channel, sampleIndex, 0);
    return x + (Shape(shape, x) - x) * mix;
  }

  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override {
    auto& own = static_cast<State&>(state);
    ZForEachChunk(count, context.updateInterval, [&](int32_t start, int32_t length) {
      auto shape = Self().Refresh(context, own, channel, start, start);
      for (int32_t i = start; i < start + length; ++i) {
        const float dry = in[i];
        out[i] = dry + (Shape(shape, dry) - dry) * MixAt(context, channel, i);
      }
    });
  }

 protected:
  int32_t WarpAt(const ZAlgorithmContext& context, const ZAlgorithmChannel& channel,
                 int32_t index) const {
    return static_cast<int32_t>(std::nearbyint(
        ZAlgorithmClamp(warp_->GetValue(context, channel, index), 0.0, 3.0)));
  }
  bool BipolarAt(const ZAlgorithmContext& context, const ZAlgorithmChannel& channel,
                 int32_t index) const {
    return std::nearbyint(ZAlgorithmClamp(bipolar_->GetValue(context, channel, index), 0.0,
                                          1.0)) != 0.0;
  }

  ZAlgorithmValuePtr mix_;
  ZAlgorithmValuePtr warp_;
  ZAlgorithmValuePtr bipolar_;

 private:
  const Derived& Self() const { return static_cast<const Derived&>(*this); }

  float MixAt(const ZAlgorithmContext& context, const ZAlgorithmChannel& channel,
              int32_t index) const {
    return static_cast<float>(ZAlgorithmClamp(mix_->GetValue(context, channel, index), 0.0, 1.0));
  }

  template <class ShapeT>
  static float Shape(ShapeT& shape, float x) {
    bool negative = std::signbit(x);
    const float m = ZAlgorithmWarp(shape.warp, std::min(std::fabs(x), 1.0f));
    const float u = shape.bipolar ? (negative ? -m : m) * 0.5f + 0.5f : m;
    float v = Derived::Read(shape, u);
    if (shape.bipolar) {
      negative = std::signbit(v);
      v = std::fabs(v);
    }
    v = ZAlgorithmUnwarp(shape.warp, v);
    return negative ? -v : v;
  }
};
