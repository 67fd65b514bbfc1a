#pragma once
// "shaper": a curve shaper whose curve is an envelope, its control points (position, value, point
// type, curvature) given as groups of four parameters. The rendered curve is kept until a point
// really changes.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"
#include "plugin/algorithm/ZShapingNode.h"

class ZShaperNodeState : public ZAlgorithmNodeState {
 public:
  ZEnvelope envelope;
  ZEnvelopeCurve curve;
};

struct ZShaperPoint {
  ZAlgorithmValuePtr position;
  ZAlgorithmValuePtr value;
  ZAlgorithmValuePtr type;
  ZAlgorithmValuePtr curvature;
};

class ZShaperNode final : public ZShapingNode<ZShaperNode, ZShaperNodeState> {
 public:
  // 0 mix (d), 1 warp (0), 2 bipolar (0), then per point k: 3 + 4k position (0), 4 + 4k value
  // (0), 5 + 4k point type (1), 6 + 4k curvature (0).
  void SetParameters(const ZStringArray& list) override;
  std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context) override;
  // Placeholder points (i, i) for the curve's S = max(point count, 2) points, and room to render
  // them without allocating.
  void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;

 private:
  friend ZShapingNode<ZShaperNode, ZShaperNodeState>;
  struct Shape {
    ZEnvelopeCurve* curve;
    int32_t warp;
    bool bipolar;
  };
  // Reads warp and bipolar at settingsIndex, writes the points as evaluated at curveIndex into
  // the envelope and re-renders the curve when one changed.
  Shape Refresh(const ZAlgorithmContext& context, ZShaperNodeState& state,
                const ZAlgorithmChannel& channel, int32_t settingsIndex, int32_t curveIndex) const;
  static float Read(Shape& shape, float u) { return static_cast<float>(shape.curve->Evaluate(u)); }

  std::vector<ZShaperPoint> points_;
};
