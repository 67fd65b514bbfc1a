#pragma once
// ZGainReductionDisplay: a dynamics module's gain-reduction meters in its panel: one bar per
// channel hanging from the top (no reduction) down to the gain, with its held peak, and beside
// the bars the time graph of the same gains. The display is the module's meter host while it
// lives: the module's meters attach to its meter pair when it is made and detach in its
// destructor, before the host frees what the pair shows.
//
// Threads: [main thread] everything; the module feeds the pair on the audio side.

#include "editor/rack/ZModuleDisplay.h"
#include "views/meters/ZMeterPairFeed.h"
#include "views/meters/ZMeters.h"

class ZGainReductionMeters;
class ZGraphMeter;
class ZLevelMeter;
class ZMeterTimeGraph;
class ZPanel;

class ZGainReductionDisplay : public ZModuleDisplay {
 public:
  ZGainReductionDisplay(ZControl& slot, ZGainReductionMeters& meters, int32_t channels,
                        double sampleRate);
  ~ZGainReductionDisplay() override;

  ZControl& View() const override;
  // The bars take the source's values, the time graph its history.
  void Tick() override;
  bool IsAttached() const override;

  ZMeters& Host() noexcept { return host_; }
  ZLevelMeter& Meter() const noexcept { return *pair_.Pair().LevelMeter(); }
  ZGraphMeter& Curve() const noexcept { return *pair_.Pair().GraphMeter(); }
  ZMeterTimeGraph& TimeGraph() const noexcept { return *graph_; }

 private:
  ZGainReductionMeters& meters_;
  ZMeters host_;
  ZMeterPairFeed pair_;
  ZPanel* panel_ = nullptr;
  ZMeterTimeGraph* graph_ = nullptr;
  // The curve's history position at the last tick.
  int32_t shownPosition_ = -1;
};
