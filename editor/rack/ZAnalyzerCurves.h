#pragma once
// ZAnalyzerCurves: an analyser's spectrum curves on a module display's graph editor. The curves'
// graph view joins the editor and is one of the analyser's views while it lives (a closed panel
// leaves the analyser without views, so it stops running); the curves are fetched again only at
// a tick after the analyser completed a frame, so an idle panel does no spectrum work.
//
// Threads: [main thread] everything but the frame notice, which the analysing thread raises.

#include <atomic>
#include <memory>

#include "dsp/analysis/ZSpectrumChannel.h"

class ZGraphEditor;
class ZGraphScale;
class ZSpectrumAnalyzer;
class ZSpectrumAnalyzerGraph;

class ZAnalyzerCurves {
 public:
  // Add the curves first, so that the spectrum lies under the display's own layers.
  ZAnalyzerCurves(ZGraphEditor& editor, ZSpectrumAnalyzer& analyzer);
  ~ZAnalyzerCurves();
  ZAnalyzerCurves(const ZAnalyzerCurves&) = delete;
  ZAnalyzerCurves& operator=(const ZAnalyzerCurves&) = delete;

  // A level axis of round figures: a tick every 12 dB from the floor up to the top; only
  // "0 dB" names the unit, so that every label fits the graph's label column.
  static void BuildLevelScale(ZGraphScale& scale, double floor, double top);

  // A completed frame since the last tick: the curves are fetched and repainted.
  void Tick();
  bool IsAttached() const;
  ZSpectrumAnalyzerGraph& Graph() const noexcept { return *graph_; }

 private:
  // Notes, on the feeding thread, that the analyser completed a frame.
  class FrameNotice : public ZSpectrumListener {
   public:
    ~FrameNotice() override { StopListening(); }
    void FrameCompleted(ZSpectrumChannel&) override { fresh.store(true, std::memory_order_release); }
    std::atomic<bool> fresh{true};  // the first tick shows what the analyser holds
  };

  std::unique_ptr<ZSpectrumAnalyzerGraph> graph_;
  FrameNotice frames_;
};
