#include "views/analysis/ZSpectrumCurveLayer.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "core/ZValueTexts.h"
#include "draw/ZColorBytes.h"
#include "draw/ZDrawerClipGuard.h"
#include "draw/ZFont.h"
#include "draw/ZGraphColors.h"
#include "draw/ZPen.h"
#include "draw/blend/ZBlendMode.h"
#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZRainbowColorSource.h"

namespace {

constexpr ZBlendMode kLayerBlend = ZBlendModes::AlphaBlend;
constexpr double kLayerTiny = 1e-10;
constexpr int32_t kFirstPeakPoint = 2;
constexpr int32_t kLastPeakPoint = ZSpectrumLayer::kPoints - 3;

uint32_t LayerGrey(uint32_t g, uint32_t alpha) { return alpha << 24 | g << 16 | g << 8 | g; }
uint32_t LayerClampAlpha(double a) { return static_cast<uint32_t>(std::clamp(a, 0.0, 255.0)); }

struct LayerViewSpan {
  double minX, maxX, minY, maxY;
};
LayerViewSpan LayerViewOf(const ZGraphEditor& editor) {
  return {editor.ViewMinX.Get(), editor.ViewMaxX.Get(), editor.ViewMinY.Get(),
          editor.ViewMaxY.Get()};
}
double LayerRatio(double num, double den) { return den != 0.0 ? num / den : 0.0; }

struct LayerPeak {
  int32_t point;
  float value;
};

}  // namespace

void ZSpectrumCurveLayer::UpdateMapping(ZGraphEditor& editor) {
  const LayerViewSpan view = LayerViewOf(editor);
  const bool followX = HasFlags(kFollowZoomX);
  const bool followY = HasFlags(kFollowZoomY);
  const double minX = followX ? view.minX : 0.0, maxX = followX ? view.maxX : 1.0;
  const double minY = followY ? view.minY : 0.0, maxY = followY ? view.maxY : 1.0;
  const ZRect& plot = editor.PlotRect;
  OffsetX = -minX;
  OriginX = plot.x1;
  ScaleX = LayerRatio(plot.x2 - plot.x1, maxX - minX);
  InvScaleX = LayerRatio(1.0, ScaleX);
  OffsetY = -minY;
  OriginY = plot.y2;
  ScaleY = LayerRatio(plot.y1 - plot.y2, maxY - minY);
  InvScaleY = LayerRatio(minY - maxY, plot.y2 - plot.y1);
}

void ZSpectrumCurveLayer::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  Normalize();
  BuildDisplayCurve(levels_.data());
  const LayerViewSpan view = LayerViewOf(editor);
  ChooseSampler(view.maxX - view.minX, editor.PlotRect.x2 - editor.PlotRect.x1 + 1);
  barCount_ = BandCount(ViewType != nullptr ? *ViewType : 0);
  if (barCount_ == 0 && Source != nullptr) {
    uint32_t color = 0;
    GetColor(color, editor, drawer);
    if (ShowPeaks) DrawPeakLabels(editor, drawer, color);
    if (ColorBand || ColorBandFill) DrawColorBand(editor, drawer, color);
  }
  DrawCurve(editor, drawer);
}

void ZSpectrumCurveLayer::DrawPeakLabels(ZGraphEditor& editor, ZDrawer& drawer, uint32_t color) {
  const ZLogSpectrumMap& map = Source->GetMainMap();
  if (map.GetCount() < kPoints) return;
  const float* frequencies = map.GetFrequencies();
  const float* c = display_.data();
  const float m = *std::max_element(display_.begin(), display_.end());
  if (m <= kLayerTiny) return;

  std::vector<LayerPeak> peaks;
  for (int32_t i = kFirstPeakPoint; i <= kLastPeakPoint; ++i) {
    const double v = c[i] - kLayerTiny;
    if (v > 0.1 * m && v > c[i - 2] && v > c[i - 1] && v > c[i + 1] && v > c[i + 2])
      peaks.push_back({i, c[i]});
  }
  std::stable_sort(peaks.begin(), peaks.end(),
                   [](const LayerPeak& a, const LayerPeak& b) { return a.value - b.value > kLayerTiny; });

  const LayerViewSpan view = LayerViewOf(editor);
  const ZRect& plot = editor.PlotRect;
  const uint32_t alpha = color >> 24;
  const uint32_t grey = ZColorBytes::Luminance(color) < 128 ? 255 : 0;
  ZFont* font = drawer.GetFont(0);
  const int32_t shown = std::min(static_cast<int32_t>(peaks.size()), kMaxPeakLabels);
  for (int32_t k = shown - 1; k >= 0; --k) {
    const int32_t i = peaks[k].point;
    const double a = std::exp(double(c[i - 1])), mid = std::exp(double(c[i]));
    const double d = std::exp(double(c[i + 1]));
    const double den = a + d - 2.0 * mid;
    double delta = std::abs(den / 2.0) >= kLayerTiny ? ((a - mid) - den / 2.0) / den : 0.0;
    const double l = std::log10(double(frequencies[i]));
    double l2;
    if (delta >= 0.0) {
      l2 = std::log10(double(frequencies[i + 1]));
    } else {
      l2 = std::log10(double(frequencies[i - 1]));
      delta = -delta;
    }
    const double f = std::pow(10.0, l + (l2 - l) * delta);
    if (!(f >= 20.0 && f <= 20000.0)) continue;

    const double xv = std::log10(f) * 0.3333333333333333 - 0.4336766652213271;
    const ZPoint at{
        static_cast<int32_t>(plot.x1 + (plot.x2 - plot.x1) * LayerRatio(xv - view.minX,
                                                                    view.maxX - view.minX)),
        static_cast<int32_t>(plot.y2 - (plot.y2 - plot.y1) * LayerRatio(c[i] - view.minY,
                                                                    view.maxY - view.minY))};
    if (at.x < plot.x1 || at.x > plot.x2 || at.y < plot.y1 || at.y > plot.y2) continue;

    ZString text = FormatFrequency(f);
    text.Append(u'\n');
    text.Append(NoteNameFromFrequency(f));
    const uint32_t fade = 255 - 31 * static_cast<uint32_t>(k);
    const uint32_t mark = LayerGrey(grey, (alpha + 1) * fade / 256);
    const uint32_t textColor = LayerGrey(255 - grey, fade * (alpha + 1) / 256);
    const ZTextExtent size = font != nullptr ? font->MeasureText(text) : ZTextExtent{};
    const ZRect box = editor.PlaceBox({at.x, at.y - 20}, {size.width + 4, size.height + 4}, true, true);

    drawer.FillCircle(at, 2, mark, kLayerBlend);
    const ZPen pen{mark, 1, kLayerBlend};
    const int32_t edge = at.x < box.x1 ? box.x1 : box.x2;
    const int32_t edgeY = (box.y1 + box.y2) / 2;
    drawer.LineTo({edge, edgeY}, pen);
    drawer.LineTo({(edge + at.x) / 2, edgeY}, pen);
    drawer.LineTo(at, pen);
    drawer.EndLineChain();
    editor.PaintTooltipBox(drawer, text, textColor, mark, font, box);
  }
}

void ZSpectrumCurveLayer::DrawColorBand(ZGraphEditor& editor, ZDrawer& drawer, uint32_t color) {
  const ZRect& plot = editor.PlotRect;
  const LayerViewSpan view = LayerViewOf(editor);
  const int32_t h = drawer.ScaleY(10);
  const int32_t high = plot.y2 - ColorBandRow * h;
  const int32_t low = ColorBandFill ? plot.y1 - 1 : high - h;
  const uint32_t base = ColorBandFill ? (color >> 24) >> 1 : color >> 24;
  for (int32_t x = plot.x1; x <= plot.x2; ++x) {
    const double position =
        view.minX + (view.maxX - view.minX) * LayerRatio(x - plot.x1, plot.x2 - plot.x1);
    const uint32_t level = LevelColor(Source->Colors, Sample(position));
    ZRect column{x, low, x, high};
    drawer.FillRectangle(column, ZColorBytes::WithAlpha(level, ((level >> 24) + 1) * base / 256), kLayerBlend);
  }
}

void ZSpectrumCurveLayer::DrawCurve(ZGraphEditor& editor, ZDrawer& drawer) {
  const ZDrawerClipGuard guard(drawer, editor.PlotRect, true);
  if (guard.IsEmpty()) return;
  const ZRect clip = drawer.GetClipRect();
  uint32_t color = 0;
  GetColor(color, editor, drawer);
  const auto baseY = static_cast<int32_t>(std::lround((FillBaseline + OffsetY) * ScaleY + OriginY));
  if (barCount_ > 0) {
    DrawBars(drawer, color, baseY);
    return;
  }
  points_.SetCount(clip.x2 - clip.x1 + 1);
  for (int32_t x = clip.x1; x <= clip.x2; ++x) {
    const double v = std::clamp(Sample((x - OriginX) * InvScaleX - OffsetX), 0.0, 1.0);
    points_[x - clip.x1] = {double(x), (v + OffsetY) * ScaleY + OriginY};
  }
  if (Fill > kLayerTiny) {
    ZGraphColors plain(color, color);
    ZRainbowColorSource rainbow(Opacity, RainbowAlpha, color);
    ZGraphColors& colors = Rainbow ? static_cast<ZGraphColors&>(rainbow) : plain;
    colors.ScaleAlpha(Fill);
    drawer.PaintHorizontalGraph(points_, baseY, colors, kLayerBlend, {0, 0});
  }
  if (Line > kLayerTiny) {
    const int32_t width = LineWidth >= 2 ? drawer.ScaleX(LineWidth) : LineWidth;
    const ZPen pen{ZColorBytes::WithAlpha(color, LayerClampAlpha(double(Line) * (color >> 24))), width, kLayerBlend};
    drawer.PaintHorizontalPolyLine(std::span(points_.Data(), size_t(points_.Count())), pen, {0, 0});
  }
}

void ZSpectrumCurveLayer::DrawBars(ZDrawer& drawer, uint32_t color, int32_t baseY) {
  const ZRainbowColorSource rainbow(Opacity, RainbowAlpha, color);
  const uint32_t alpha = color >> 24;
  auto left = static_cast<int32_t>((0.0 + OffsetX) * ScaleX + OriginX);
  for (int32_t k = 1; k <= barCount_; ++k) {
    const auto right = static_cast<int32_t>((double(k) / barCount_ + OffsetX) * ScaleX + OriginX);
    const double v = std::clamp(Sample((k - 0.5) / barCount_), 0.0, 1.0);
    const auto top = static_cast<int32_t>((v + OffsetY) * ScaleY + OriginY);
    uint32_t upper = color;
    uint32_t lower = ZColorBytes::WithAlpha(color, (alpha + 1) * 100 / 256);
    if (Rainbow) {
      uint32_t c = 0;
      rainbow.GetFirstColor(c, static_cast<float>(k - 1) / barCount_);
      const uint32_t a = LayerClampAlpha(double(c >> 24) * RainbowAlpha);
      upper = ZColorBytes::WithAlpha(c, a);
      lower = ZColorBytes::WithAlpha(c, (a + 1) * 100 / 256);
    }
    ZRect bar{left, top, right, baseY};
    drawer.FillRectangleGradient(bar, upper, lower, 0, kLayerBlend);
    left = right + 2;
  }
}

void ZSpectrumChannelLayer::FetchCurve(float* out) { FetchChannelCurve(Channel, Kind, out); }

void ZSpectrumStoredCurveLayer::FetchCurve(float* out) {
  if (StoredCurve == nullptr)
    std::fill(out, out + kPoints, 0.0f);
  else
    std::copy(StoredCurve, StoredCurve + kPoints, out);
}
