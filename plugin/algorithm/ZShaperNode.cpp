#include "plugin/algorithm/ZShaperNode.h"

#include <algorithm>
#include <cmath>

namespace {

// Writes value into field when it moved by at least 1e-10; true when it did.
bool ShaperPointUpdate(double& field, double value) {
  if (!(std::fabs(field - value) >= 1e-10)) return false;
  field = value;
  return true;
}

}  // namespace

void ZShaperNode::SetParameters(const ZStringArray& list) {
  mix_ = ReadParameter(list, 0, kAlgorithmSignalD);
  warp_ = ReadParameter(list, 1, kAlgorithmZero);
  bipolar_ = ReadParameter(list, 2, kAlgorithmZero);
  points_.clear();
  // An incomplete last group takes the defaults for its missing members.
  for (int32_t i = 3; i < list.Count(); i += 4) {
    points_.push_back({ReadParameter(list, i, kAlgorithmZero),
                       ReadParameter(list, i + 1, kAlgorithmZero),
                       ReadParameter(list, i + 2, kAlgorithmOne),
                       ReadParameter(list, i + 3, kAlgorithmZero)});
  }
}

std::unique_ptr<ZAlgorithmNodeState> ZShaperNode::CreateState(const ZAlgorithmContext&) {
  return std::make_unique<ZShaperNodeState>();
}

void ZShaperNode::PrepareState(const ZAlgorithmContext&, ZAlgorithmNodeState& state) const {
  auto& own = static_cast<ZShaperNodeState&>(state);
  own.envelope.RemoveAllPoints();
  own.envelope.BumpRevision();
  const int32_t size = std::max(static_cast<int32_t>(points_.size()), 2);
  own.envelope.Reserve(size);
  for (int32_t i = 0; i < size; ++i) own.envelope.AddPoint(i, i, 0, 0.0);
  own.curve.Build(own.envelope, true, true);
}

ZShaperNode::Shape ZShaperNode::Refresh(const ZAlgorithmContext& context, ZShaperNodeState& state,
                                        const ZAlgorithmChannel& channel, int32_t settingsIndex,
                                        int32_t curveIndex) const {
  bool changed = false;
  double lowest = -1.7e308;
  const auto count = std::min(static_cast<int32_t>(points_.size()), state.envelope.GetPointCount());
  for (int32_t k = 0; k < count; ++k) {
    const ZShaperPoint& given = points_[static_cast<size_t>(k)];
    ZControlPoint& point = state.envelope.GetPoint(k);
    // Positions never decrease.
    lowest = std::max(given.position->GetValue(context, channel, curveIndex), lowest);
    changed |= ShaperPointUpdate(point.x, lowest);
    changed |= ShaperPointUpdate(point.y, given.value->GetValue(context, channel, curveIndex));
    const auto type = static_cast<int32_t>(
        std::nearbyint(ZAlgorithmClamp(given.type->GetValue(context, channel, curveIndex), 0, 12)));
    if (type != point.type) {
      point.type = type;
      changed = true;
    }
    changed |= ShaperPointUpdate(
        point.curvature,
        ZAlgorithmClamp(given.curvature->GetValue(context, channel, curveIndex), -1.0, 1.0));
  }
  if (changed) state.envelope.BumpRevision();
  // Points are edited in place and their count is the prepared one, so the reserved room holds.
  state.curve.BuildReserved(state.envelope, true);
  return {&state.curve, WarpAt(context, channel, settingsIndex),
          BipolarAt(context, channel, settingsIndex)};
}
