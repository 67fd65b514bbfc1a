#include "plugin/algorithm/ZLevelNodes.h"

#include <cmath>

float ZGainNodeBase::ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState&,
                                   const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                   float x) const {
  return x * Factor(value_->GetValue(context, channel, sampleIndex));
}

void ZGainNodeBase::ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState&,
                                 const ZAlgorithmChannel& channel, const float* in, float* out,
                                 int32_t count) const {
  const int32_t chunk = value_->IsConstant() ? count : context.updateInterval;
  ZForEachChunk(count, chunk, [&](int32_t start, int32_t length) {
    const float factor = Factor(value_->GetValue(context, channel, start));
    for (int32_t i = start; i < start + length; ++i) out[i] = in[i] * factor;
  });
}

void ZLevelNode::SetParameters(const ZStringArray& list) {
  value_ = ReadParameter(list, 0, kAlgorithmZero);
}

float ZLevelNode::Factor(double gain) const noexcept {
  // ln(10) / 20: exp(gain · k) = 10^(gain / 20).
  return static_cast<float>(std::exp(ZAlgorithmClamp(gain, -200.0, 200.0) * 0.11512925464970228));
}

void ZLevelCNode::SetParameters(const ZStringArray& list) {
  value_ = ReadParameter(list, 0, kAlgorithmOne);
}

float ZLevelCNode::Factor(double factor) const noexcept {
  return static_cast<float>(ZAlgorithmClamp(factor, -100.0, 100.0));
}
