#pragma once
// ZCrossoverDisplay: the graph of a crossover's or a multiband container's band limits in its
// panel: one range marker per band limit on a frequency axis from 20 Hz to 20 kHz. Dragging a
// marker moves its limit as an edit (the host hears it); a limit moved elsewhere moves its marker
// at the next tick. A double click on a marker opens the limit's text entry with its note tool.
// A multiband container's crossover analyser lies under the markers while the display lives.
//
// Threads: [main thread] everything.

#include <functional>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "editor/rack/ZModuleDisplay.h"
#include "views/graph/ZGraphAxisMarker.h"
#include "views/graph/ZGraphScale.h"

class ZAnalyzerCurves;
class ZBandLimitParameter;
class ZGraphEditor;
struct ZInputEvent;
class ZSpectrumAnalyzer;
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
    // A double click on the line asks the display for the limit's tool window.
    int32_t OnEvent(ZGraphEditor& editor, ZInputEvent& event) override;

    ZBandLimitParameter& Limit;
    std::function<void(Marker&)> ToolRequested;
    double Store = 0.0;
  };

  // limits (and the analyser, when given): the module's, which outlive the display.
  ZCrossoverDisplay(ZControl& slot,
                    const std::vector<std::unique_ptr<ZBandLimitParameter>>& limits,
                    ZSpectrumAnalyzer* analyzer = nullptr);
  ~ZCrossoverDisplay() override;

  ZControl& View() const override;
  void Tick() override;
  // Only the analyser is fed from the audio side.
  bool IsAttached() const override;

  ZGraphEditor& Editor() const noexcept { return *editor_; }
  Marker& MarkerAt(int32_t index) const { return *markers_[static_cast<size_t>(index)]; }
  int32_t MarkerCount() const noexcept { return static_cast<int32_t>(markers_.size()); }
  // Null without an analyser.
  ZAnalyzerCurves* Curves() const noexcept { return curves_.get(); }
  // The open text entry of a limit ("ValueByText"), null when none is open.
  ZControl* ToolWindow() const noexcept { return toolWindow_.get(); }
  void OpenToolWindow(Marker& marker);

 private:
  void OnMarkerMoved(ZGraphLayerPayload* payload);

  ZGraphEditor* editor_ = nullptr;
  // The limits' frequencies along the bottom (while they are frequencies).
  ZFrequencyScale frequencyScale_{20, 20000};
  std::vector<std::unique_ptr<Marker>> markers_;
  std::unique_ptr<ZAnalyzerCurves> curves_;
  std::unique_ptr<ZControl> toolWindow_;
};
