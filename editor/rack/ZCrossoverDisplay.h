#pragma once
// ZCrossoverDisplay: the graph of a crossover's or a multiband container's band limits in its
// panel: one range marker per band limit on a frequency axis from 20 Hz to 20 kHz. Dragging a
// marker moves its limit as an edit (the host hears it); a limit moved elsewhere moves its marker
// at the next tick.
//
// Threads: [main thread] everything.

#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "editor/rack/ZModuleDisplay.h"
#include "views/graph/ZGraphAxisMarker.h"
#include "views/graph/ZGraphScale.h"

class ZBandLimitParameter;
class ZGraphEditor;
struct ZGraphLayerPayload;

class ZCrossoverDisplay : public ZModuleDisplay, public ZEventLinks {
 public:
  // A band limit's marker: the limit's log10 frequency over the axis.
  class Marker : public ZGraphMarkerX {
   public:
    explicit Marker(ZBandLimitParameter& limit);
    double ValueToAxis(double value) override;
    double AxisToValue(double position) override;
    ZString FormatValue(double value) override;

    ZBandLimitParameter& Limit;
    double Store = 0.0;
  };

  // limits: the module's band limits, which outlive the display.
  ZCrossoverDisplay(ZControl& slot,
                    const std::vector<std::unique_ptr<ZBandLimitParameter>>& limits);
  ~ZCrossoverDisplay() override;

  ZControl& View() const override;
  void Tick() override;
  // The crossover feeds the graph nothing from the audio side.
  bool IsAttached() const override { return false; }

  ZGraphEditor& Editor() const noexcept { return *editor_; }
  Marker& MarkerAt(int32_t index) const { return *markers_[static_cast<size_t>(index)]; }
  int32_t MarkerCount() const noexcept { return static_cast<int32_t>(markers_.size()); }

 private:
  void OnMarkerMoved(ZGraphLayerPayload* payload);

  ZGraphEditor* editor_ = nullptr;
  // The limits' frequencies along the bottom (while they are frequencies).
  ZFrequencyScale frequencyScale_{20, 20000};
  std::vector<std::unique_ptr<Marker>> markers_;
};
