#pragma once
// ZEditorAnalyzer: a spectrum analyser of the editor on one of the plug-in's 16 analysis taps:
// the analyser, its curves on its graph control (a view of the analyser, so the tap feeds it
// while the graph lives), and the feed in the tap's slot. The plug-in's display refresh fetches
// the curves anew after each frame the analyser completed.
// The window owns it and the graph is the window's child. The slot holds only a feed that
// forwards to this analyser while it lives, so neither closing the editor (which empties the
// slots) nor a second analyser on the same tap leaves a graph showing a deleted analyser.
//
// Threads: [audio thread] the feed's processing (under the plug-in's display lock); everything
// else on the GUI thread.

#include <cstdint>
#include <memory>

#include "plugin/audioplugin/ZTapAnalyzer.h"
#include "views/graph/ZGraphScale.h"

class ZAnalyzerCurves;
class ZControl;
class ZGraphEditor;
class ZXMLItem;
struct ZAnalysisDisplays;

class ZEditorAnalyzer {
 public:
  static constexpr char kInvalidSource[] = "Analyzer has invalid source.";
  // The most bytes an element's stored settings may hold.
  static constexpr int64_t kMaxSettingsBytes = 1 << 20;

  // The "analyzer" element: "source" (required, 1 to 16, else ZException kInvalidSource) and
  // the settings stored as the element's value; the graph "Graph" is made under parent.
  ZEditorAnalyzer(ZControl& parent, ZXMLItem& element);
  ~ZEditorAnalyzer();
  ZEditorAnalyzer(const ZEditorAnalyzer&) = delete;
  ZEditorAnalyzer& operator=(const ZEditorAnalyzer&) = delete;

  // Takes the tap's analyser slot under the display lock (what was there goes).
  void AttachToTap(ZAnalysisDisplays& displays);

  ZGraphEditor& Graph() const noexcept { return *graph_; }
  ZSpectrumAnalyzer& Analyzer() noexcept { return tap_.Analyzer; }
  int32_t Tap() const noexcept { return tapIndex_; }

 private:
  class TapFeed;
  // Empties the slot this analyser holds, if it still holds it.
  void Detach();

  ZTapAnalyzer tap_;
  int32_t tapIndex_ = -1;
  ZGraphEditor* graph_ = nullptr;
  std::unique_ptr<ZAnalyzerCurves> curves_;
  // The graph's axes: the frequency rows and the levels in whole decibels.
  ZFrequencyScale frequencyScale_{20, 20000};
  ZGraphScale levelScale_;
  ZAnalysisDisplays* displays_ = nullptr;
};
