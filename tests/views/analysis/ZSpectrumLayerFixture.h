#pragma once
// A spectrum layer painted into a bitmap through a drawer that also notes the marks, bars,
// band columns, outlines and fills it was asked for, at a chosen style scale.

#include <cstdint>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZGraphColors.h"
#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "tests/views/graph/ZGraphFixture.h"
#include "views/analysis/ZSpectrumCurveLayer.h"

class ZNotingDrawer : public ZColorDrawer {
 public:
  ZNotingDrawer(ZBitmap& target, ZStyle* style, int32_t scale)
      : ZColorDrawer(target, style), scale_(scale) {}
  int32_t ScaleX(int32_t length) override { return length * scale_; }
  int32_t ScaleY(int32_t length) override { return length * scale_; }
  void FillCircle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode) override {
    circles.push_back(centre);
    circleColors.push_back(color);
    ZColorDrawer::FillCircle(centre, radius, color, mode);
  }
  void Rectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override {
    outlines.push_back({rect, color});
    ZColorDrawer::Rectangle(rect, color, mode);
  }
  void FillRectangleGradient(ZRect& rect, uint32_t from, uint32_t to, int32_t direction,
                             ZBlendMode mode) override {
    bars.push_back(rect);
    inGradient_ = true;
    ZColorDrawer::FillRectangleGradient(rect, from, to, direction, mode);
    inGradient_ = false;
  }
  void FillRectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override {
    if (!inGradient_) columns.push_back(rect);
    ZColorDrawer::FillRectangle(rect, color, mode);
  }
  using ZColorDrawer::BitBlt;
  void BitBlt(const ZRect& target, const ZBitmap& source, ZPoint sourceOrigin, uint8_t alpha,
              ZBlendMode mode) override {
    blits.push_back({target, sourceOrigin, &source});
    ZColorDrawer::BitBlt(target, source, sourceOrigin, alpha, mode);
  }
  void PaintHorizontalGraph(ZGraphPoints& points, int32_t baseY, ZGraphColors& colors,
                            ZBlendMode mode, ZPoint origin) override {
    uint32_t c = 0;
    fillFirst = colors.GetFirstColor(c, 0.0f);
    fillSecond = colors.GetSecondColor(c, 0.0f);
    ZColorDrawer::PaintHorizontalGraph(points, baseY, colors, mode, origin);
  }

  std::vector<ZPoint> circles;
  std::vector<uint32_t> circleColors;
  struct Outline {
    ZRect rect;
    uint32_t color;
  };
  std::vector<Outline> outlines;
  std::vector<ZRect> bars;
  std::vector<ZRect> columns;
  struct Blit {
    ZRect target;
    ZPoint origin;
    const ZBitmap* tile;
  };
  std::vector<Blit> blits;
  uint32_t fillFirst = 0;
  uint32_t fillSecond = 0;

 private:
  int32_t scale_;
  bool inGradient_ = false;
};

class ZSpectrumLayerFixture : public ZGraphFixture {
 protected:
  void SetUp() override {
    ZGraphFixture::SetUp();
    analyzer.Setup(48000.0, true);
    analyzer.LevelFloor = -80.0;
    layer.Source = &analyzer;
    layer.Color = 0xFFFF0000u;
    layer.ColorBand = false;
    layer.Fill = 0.0f;
    layer.Line = 0.0f;
    SetPlot(1024, 200);
  }
  // A plot of width by height pixels at the target's corner, the view 0..1.
  void SetPlot(int32_t width, int32_t height) {
    editor->PlotRect = {0, 0, width - 1, height - 1};
    target.SetSize({width, height});
    layer.UpdateMapping(*editor);
  }
  // Every point at level, then the given points.
  void SetLevels(float level, std::initializer_list<std::pair<int32_t, float>> points) {
    layer.Levels().fill(level);
    for (const auto& [i, v] : points) layer.Levels()[i] = v;
  }
  ZNotingDrawer& Paint(int32_t scale = 1) {
    target.Fill(0xFF000000u);
    drawer = std::make_unique<ZNotingDrawer>(target, &style, scale);
    drawer->SetClipRect(editor->PlotRect);
    layer.Paint(*editor, *drawer);
    return *drawer;
  }
  uint32_t At(int32_t x, int32_t y) const { return target.Pixels()[y * target.Width() + x]; }

  ZSpectrumAnalyzer analyzer;
  ZSpectrumStoredCurveLayer layer;
  ZBitmap target;
  std::unique_ptr<ZNotingDrawer> drawer;
};
