#pragma once
// ZSpectrumAnalyzerGraph: what an analyser shows inside a graph editor. It owns the analyser's
// display layers (the eight channel curves, the comparison curve and the sonogram), links them
// to the analyser's settings, sets up the graph's axes and cursor read-out, keeps the level of
// the visible curves before every repaint, and refreshes the curves from the GUI tick: each
// refresh fetches every curve in use under the analyser's owner lock into the layer's own
// buffer, and the paint reads only that.
//
// Threads: [GUI thread] everything. The analyser must outlive the graph.

#include <array>
#include <cstdint>
#include <vector>

#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "views/analysis/ZSonogram.h"
#include "views/analysis/ZSpectrumCurveLayer.h"

class ZGraphEditor;
struct ZControlEventPayload;
struct ZGuiTickPayload;

class ZSpectrumAnalyzerGraph final : public ZSpectrumAnalyzerView, public ZEventLinks {
 public:
  explicit ZSpectrumAnalyzerGraph(ZSpectrumAnalyzer& analyzer);
  ~ZSpectrumAnalyzerGraph() override;

  // Listens to the editor's before-paint event, adds the layers, installs the cursor read-out
  // (when CursorReadout is on) and the axis texts of the analyser's view flags, links the view
  // range and applies the display settings.
  void AttachGraph(ZGraphEditor& editor);
  // The comparison curve, then the first and second curve of slots 0..3, then the extra curves,
  // the sonogram last (under the curves).
  void AddLayersTo(ZGraphEditor& editor);
  // "frequency\nnote (cents)\nlevel" for a cursor at (log10 of the frequency, level).
  static void FormatCursorText(ZString& out, ZGraphEditor& editor, const double* point);
  static void FormatFrequencyAxis(ZString& out, ZGraphEditor& editor, double value);
  static void FormatDecibels(ZString& out, ZGraphEditor& editor, double value);
  // The largest current level of the enabled curves, under the analyser's lock.
  void UpdateLevel();
  void OnBeforePaint(ZControlEventPayload* payload);
  // [GUI tick] New curves for every layer in use, the shared peak from them, then a repaint.
  void Refresh();
  // The GUI tick's listener: a refresh.
  void OnGuiTick(ZGuiTickPayload* payload);
  // The layers' looks and links from the analyser's settings.
  void ApplyLooks();
  // A curve of the owner's; with levelTarget set its level counts into Level.
  void AddExtraCurve(ZSpectrumLayer& layer, float* levelTarget);

  // ZSpectrumAnalyzerView
  void SetViewOptions(uint8_t flags) override { viewFlags_ = flags; }
  void ShowLevelRange(bool left, bool right, double floor) override;
  void SetAxisColors(uint32_t axisColor, uint32_t gridColor) override;
  // Applies the looks, then repaints.
  void Invalidate() override;

  ZSpectrumChannelLayer& CurveLayer(int32_t index) { return curves_[size_t(index)]; }
  ZSpectrumStoredCurveLayer& ComparisonLayer() { return comparison_; }
  ZSpectrumSonogram& Sonogram() { return sonogram_; }
  ZGraphEditor* Editor() const { return editor_; }

  bool CursorReadout = false;
  // The largest current level of the visible curves.
  float Level = 0.0f;

 private:
  struct Extra {
    ZSpectrumLayer* layer;
    float* levelTarget;
  };
  void LinkLayer(ZSpectrumLayer& layer);

  ZSpectrumAnalyzer& analyzer_;
  std::array<ZSpectrumChannelLayer, ZSpectrumAnalyzer::kCurveLayers> curves_;
  ZSpectrumStoredCurveLayer comparison_;
  ZSpectrumSonogram sonogram_;
  std::vector<Extra> extras_;
  ZGraphEditor* editor_ = nullptr;
  uint8_t viewFlags_ = 0;
};
