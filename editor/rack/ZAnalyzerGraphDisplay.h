#pragma once
// ZAnalyzerGraphDisplay: a module's spectrum analyser in its panel, on a graph of its own ("Analyzer").
// The analyser runs only while the display's curves are one of its views. Its axes carry the
// face analyser's round figures: frequencies below, levels on the left.
//
// Threads: [main thread] everything; the module feeds the analyser on the audio side.

#include <memory>

#include "editor/rack/ZAnalyzerCurves.h"
#include "editor/rack/ZGraphDisplay.h"
#include "views/graph/ZGraphScale.h"

class ZAnalyzerGraphDisplay : public ZGraphDisplay {
 public:
  void Tick() override { curves_->Tick(); }
  bool IsAttached() const override { return curves_->IsAttached(); }

  ZAnalyzerCurves& Curves() const noexcept { return *curves_; }

 protected:
  static constexpr const char* kAnalyzerKey = "Analyzer";

  explicit ZAnalyzerGraphDisplay(ZControl& slot);
  // The graph, a child of the slot, outlives the display and its scales.
  ~ZAnalyzerGraphDisplay() override;

  // Once the analyser's settings are in place: the curves join the graph.
  void ShowAnalyzer(ZSpectrumAnalyzer& analyzer);
  // The curves leave the graph and stop being a view of the analyser.
  void HideAnalyzer() noexcept { curves_.reset(); }

 private:
  std::unique_ptr<ZAnalyzerCurves> curves_;
  ZFrequencyScale frequencyScale_{20, 20000};
  std::unique_ptr<ZGraphScale> levelScale_;
};
