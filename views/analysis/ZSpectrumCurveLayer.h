#pragma once
// ZSpectrumCurveLayer: paints a layer's curve as a filled area under a line, or as bars for the
// band views, with labels at its four highest peaks and a band of level colours. The fill and
// the bars take the layer colour, or the rainbow by position. ZSpectrumChannelLayer shows one
// curve kind of one analyser channel; ZSpectrumStoredCurveLayer a stored curve (the comparison).
//
// Threads: [GUI thread] everything.

#include <cstdint>

#include "draw/ZDrawer.h"
#include "views/analysis/ZSpectrumLayer.h"

class ZSpectrumChannel;

class ZSpectrumCurveLayer : public ZSpectrumLayer {
 public:
  static constexpr int32_t kMaxPeakLabels = 4;

  // The value-to-pixel mapping of the editor's graph rectangle and view.
  void UpdateMapping(ZGraphEditor& editor) override;
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;

  // The painting steps, in the order Paint runs them.
  void DrawPeakLabels(ZGraphEditor& editor, ZDrawer& drawer, uint32_t color);
  void DrawColorBand(ZGraphEditor& editor, ZDrawer& drawer, uint32_t color);
  void DrawCurve(ZGraphEditor& editor, ZDrawer& drawer);

  int32_t BarCount() const noexcept { return barCount_; }
  const ZGraphPoints& Points() const noexcept { return points_; }

  double OffsetX = 0.0, ScaleX = 0.0, InvScaleX = 0.0, OriginX = 0.0;
  double OffsetY = 0.0, ScaleY = 0.0, InvScaleY = 0.0, OriginY = 0.0;
  float Line = 1.0f;
  int32_t LineWidth = 2;
  float Fill = 0.3f;
  double FillBaseline = 0.0;
  bool Rainbow = false;
  float RainbowAlpha = 1.0f;

 private:
  void DrawBars(ZDrawer& drawer, uint32_t color, int32_t baseY);

  ZGraphPoints points_;
  int32_t barCount_ = 0;
};

class ZSpectrumChannelLayer final : public ZSpectrumCurveLayer {
 public:
  // The source's curve of the kind, with the linked "Deharmonize"; zeros without a source.
  void FetchCurve(float* out) override;

  ZSpectrumChannel* Channel = nullptr;
  int32_t Kind = 0;
};

class ZSpectrumStoredCurveLayer final : public ZSpectrumCurveLayer {
 public:
  // Copies the stored curve (zeros without one).
  void FetchCurve(float* out) override;

  const float* StoredCurve = nullptr;  // kPoints values, not owned
};
