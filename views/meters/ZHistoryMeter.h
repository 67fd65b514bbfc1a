#pragma once
// ZHistoryMeter: draws both histories of a level-history source as one curve layer with a
// second curve, the area between them filled.
//
// Threads: [GUI thread] everything.

#include <vector>

#include "views/meters/ZMeter.h"
#include "views/meters/ZMeterCurveLayer.h"

class ZLevelHistorySource;
class ZMeterGraphView;

class ZHistoryMeter : public ZMeter {
 public:
  explicit ZHistoryMeter(const ZString& name);
  ~ZHistoryMeter() override;

  // The layer shown while the meter is active and visible.
  void UpdateLayout() override;
  void ResetSource() override;
  void AttachToGraph(ZMeterGraphView& view);
  // The source's levels, then both histories into the layer.
  void RefreshHistory();

  ZLevelHistorySource* historySource = nullptr;
  ZMeterCurveLayer& Layer() noexcept { return layer_; }

 private:
  ZMeterCurveLayer layer_;
  std::vector<float> first_;
  std::vector<float> second_;
};
