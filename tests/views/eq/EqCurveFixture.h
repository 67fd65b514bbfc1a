#pragma once
// The equaliser response layers painted into a bitmap through a drawer that notes the fills and
// lines it was asked for, over a plain graph with a few bands and over an integrated engine.

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZGraphColors.h"
#include "draw/ZPen.h"
#include "dsp/eq/EqShape.h"
#include "dsp/eq/ZEqualizerEngine.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "tests/views/graph/ZGraphFixture.h"

class EqNotingDrawer : public ZColorDrawer {
 public:
  EqNotingDrawer(ZBitmap& target, int32_t scale) : ZColorDrawer(target), scale_(scale) {}
  int32_t ScaleX(int32_t length) override { return length * scale_; }
  int32_t ScaleY(int32_t length) override { return length * scale_; }
  void PaintHorizontalGraph(ZGraphPoints& points, int32_t baseY, ZGraphColors& colors,
                            ZBlendMode mode, ZPoint origin) override {
    uint32_t c = 0;
    fills.push_back({baseY, colors.GetSecondColor(c, 0.0f)});
    ZColorDrawer::PaintHorizontalGraph(points, baseY, colors, mode, origin);
  }
  void PaintHorizontalIntervalGraph(ZGraphPoints& upper, std::span<const ZDoublePoint> lower,
                                    uint32_t color, ZBlendMode mode, ZPoint origin) override {
    intervals.push_back(color);
    ZColorDrawer::PaintHorizontalIntervalGraph(upper, lower, color, mode, origin);
  }
  void PaintHorizontalPolyLine(std::span<const ZDoublePoint> points, const ZPen& pen,
                               ZPoint origin) override {
    lines.push_back(pen);
    linePoints.assign(points.begin(), points.end());
    ZColorDrawer::PaintHorizontalPolyLine(points, pen, origin);
  }
  void FillRectangleGradient(ZRect& rect, uint32_t from, uint32_t to, int32_t direction,
                             ZBlendMode mode) override {
    bars.push_back({rect, from, to});
    ZColorDrawer::FillRectangleGradient(rect, from, to, direction, mode);
  }

  struct Fill {
    int32_t base;
    uint32_t color;
  };
  struct Bar {
    ZRect rect;
    uint32_t from, to;
  };
  std::vector<Fill> fills;
  std::vector<uint32_t> intervals;
  std::vector<ZPen> lines;
  std::vector<ZDoublePoint> linePoints;
  std::vector<Bar> bars;

 private:
  int32_t scale_;
};

// |H| in dB of sections evaluated directly in double precision.
inline double EqDirectDb(const ZFilter* sections, size_t count, double f, double rate) {
  std::complex<double> h = 1.0;
  const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / rate);
  for (size_t i = 0; i < count; ++i) {
    const ZFilter& s = sections[i];
    h *= (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 - s.fb1 * z1 - s.fb2 * z1 * z1);
  }
  return 20.0 * std::log10(std::abs(h));
}

class EqCurveFixture : public ZGraphFixture {
 protected:
  void SetUp() override {
    ZGraphFixture::SetUp();
    graph.Points = &graph.Shapes;
    graph.UpdateBandRecords(true);
    // Band 0 a low shelf, 1 a bell (right channel only), 2 a high shelf at 8 kHz.
    const double hz[3] = {100.0, 1000.0, 8000.0};
    const double gain[3] = {6.0, -9.0, 4.0};
    for (int32_t i = 0; i < 3; ++i) {
      ZEqShape& band = graph.Shapes.Record(i);
      band.Enabled = true;
      band.X = std::log10(hz[i]);
      band.Y = gain[i];
      band.CommitApplied();
    }
    graph.Shapes.Record(1).ChannelL = false;
    filters.Bind(graph);
    Rebuild(48000.0);
    SetPlot(100, 49);
  }
  void Rebuild(double rate) {
    graph.SampleRate = rate;
    graph.UpdateBands();
  }
  // A plot of width by height pixels at the target's corner; the whole view.
  void SetPlot(int32_t width, int32_t height) {
    editor->PlotRect = {0, 0, width - 1, height - 1};
    target.SetSize({width, height});
  }
  EqNotingDrawer& Paint(ZGraphLayer& layer, int32_t scale = 1) {
    layer.UpdateMapping(*editor);
    target.Fill(0xFF000000u);
    drawer = std::make_unique<EqNotingDrawer>(target, scale);
    drawer->SetClipRect(editor->PlotRect);
    layer.Paint(*editor, *drawer);
    return *drawer;
  }
  uint32_t At(int32_t x, int32_t y) const { return target.Pixels()[y * target.Width() + x]; }

  struct Filters {
    double highF = std::log10(60.0), lowF = std::log10(12000.0);
    int32_t highType = 3, lowType = 2;
    void Bind(ZEqualizerGraph& g) {
      g.HighPassFrequency = &highF;
      g.HighPassType = &highType;
      g.LowPassFrequency = &lowF;
      g.LowPassType = &lowType;
    }
  } filters;
  ZEqualizerGraph graph{4};
  ZBitmap target;
  std::unique_ptr<EqNotingDrawer> drawer;
};
