#include "plugin/algorithm/ZEzShaperNode.h"

#include <algorithm>
#include <cmath>


namespace {

// The curve (entries e[0] … e[S - 1], one more readable on each side) at u in 0 … 1; a u outside
// (rounding of the warps, a NaN input) reads the nearest end.
float EzShaperRead(const float* e, int32_t size, float smooth, float u) {
  const auto t = static_cast<float>(ZAlgorithmClamp(u, 0.0, 1.0)) * static_cast<float>(size - 1);
  const auto k = std::min(static_cast<int32_t>(t), size - 1);
  const float f = t - static_cast<float>(k);
  const float linear = e[k] + (e[k + 1] - e[k]) * f;
  if (std::fabs(smooth) < 1e-10f) return linear;
  const float cubic =
      e[k] + f * ((e[k + 1] - e[k - 1]) / 2.0f +
                  f * (2.0f * e[k + 1] + e[k - 1] - 2.5f * e[k] - 0.5f * e[k + 2] +
                       f * (0.5f * (e[k + 2] - e[k - 1]) + 1.5f * (e[k] - e[k + 1]))));
  if (std::fabs(smooth - 1.0f) < 1e-10f) return cubic;
  return linear * (1.0f - smooth) + cubic * smooth;
}

}  // namespace

void ZEzShaperNode::SetParameters(const ZStringArray& list) {
  mix_ = ReadParameter(list, 0, kAlgorithmSignalD);
  smooth_ = ReadParameter(list, 1, kAlgorithmZero);
  warp_ = ReadParameter(list, 2, kAlgorithmZero);
  bipolar_ = ReadParameter(list, 3, kAlgorithmZero);
  points_.clear();
  for (int32_t i = 4; i < list.Count(); ++i)
    points_.push_back(ReadParameter(list, i, kAlgorithmZero));
}

std::unique_ptr<ZAlgorithmNodeState> ZEzShaperNode::CreateState(const ZAlgorithmContext&) {
  return std::make_unique<ZEzShaperNodeState>();
}

void ZEzShaperNode::PrepareState(const ZAlgorithmContext&, ZAlgorithmNodeState& state) const {
  static_cast<ZEzShaperNodeState&>(state).table.SetCount(CurveSize() + 3);
}

ZEzShaperNode::Shape ZEzShaperNode::Refresh(const ZAlgorithmContext& context,
                                            ZEzShaperNodeState& state,
                                            const ZAlgorithmChannel& channel, int32_t settingsIndex,
                                            int32_t curveIndex) const {
  const int32_t size = CurveSize();
  float* e = state.table.Data() + 1;
  // No values: the identity (0, 1); one value v: (v, 1).
  const auto point = [&](int32_t k, float fallback) {
    return k < static_cast<int32_t>(points_.size())
               ? static_cast<float>(ZAlgorithmClamp(
                     points_[k]->GetValue(context, channel, curveIndex), -1e30, 1e30))
               : fallback;
  };
  e[0] = point(0, 0.0f);
  for (int32_t k = 1; k < size; ++k) e[k] = point(k, 1.0f);
  e[-1] = e[0];
  e[size] = e[size + 1] = e[size - 1];
  Shape shape{};
  shape.curve = e;
  shape.size = size;
  shape.smooth = static_cast<float>(
      ZAlgorithmClamp(smooth_->GetValue(context, channel, settingsIndex), 0.0, 1.0));
  shape.warp = WarpAt(context, channel, settingsIndex);
  shape.bipolar = BipolarAt(context, channel, settingsIndex);
  return shape;
}

float ZEzShaperNode::Read(const Shape& shape, float u) noexcept {
  return EzShaperRead(shape.curve, shape.size, shape.smooth, u);
}
