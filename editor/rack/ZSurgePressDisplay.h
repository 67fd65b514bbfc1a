#pragma once
// ZSurgePressDisplay: the large compressor's graph in its panel: the transfer curve (read-only),
// the four processors' threshold lines and the level layer on axes of square-rooted amplitude,
// labelled with the input and output levels in dB.
// The curve is the copy the module publishes at each rebuild, read again when it changed. Dragging a line writes its
// processor's "Threshold" as an edit (the host hears it); a threshold changed elsewhere moves
// its line at the next tick, and the level marks follow the audio side at every tick.
//
// The display owns its six layers and takes them out of the graph editor when it goes, before
// the editor (a child of the slot) is torn down.
//
// Threads: [main thread] everything.

#include <array>
#include <memory>

#include "editor/rack/ZGraphDisplay.h"
#include "views/graph/ZGraphScale.h"
#include "editor/rack/ZSurgePressLayers.h"
#include "views/graph/ZEnvelopeGraph.h"

class ZGraphEditor;
class ZSurgePress;

class ZSurgePressDisplay : public ZGraphDisplay {
 public:
  static constexpr int32_t kThresholds = 4;

  ZSurgePressDisplay(ZControl& slot, ZSurgePress& press);
  ~ZSurgePressDisplay() override;

  void Tick() override;

  ZSurgePressLevelLayer& LevelLayer() const noexcept { return *level_; }
  ZEnvelopeGraph& CurveLayer() const noexcept { return *curve_; }
  ZSurgePressThresholdLayer& ThresholdLayer(int32_t k) const {
    return *thresholds_[static_cast<size_t>(k)];
  }

 private:
  // The published curve into the layer's own envelope, its points mapped onto the axes.
  void FollowCurve();

  const ZSurgePress& press_;
  uint32_t curveRevision_ = 0;
  std::unique_ptr<ZEnvelopeGraph> curve_;
  std::unique_ptr<ZSurgePressLevelLayer> level_;
  std::array<std::unique_ptr<ZSurgePressThresholdLayer>, kThresholds> thresholds_;
  // Input level across, output level up, both on square-root amplitude axes.
  ZSqrtDecibelScale inputScale_{0};
  ZSqrtDecibelScale outputScale_{0};
};
