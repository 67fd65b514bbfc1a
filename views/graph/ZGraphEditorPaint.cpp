// ZGraphEditor painting: the axes (scales or evenly spaced default labels), the grid that the
// snap lists follow, the layers, cursor lines, tooltips and the rubber rectangle; and the help.

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ZException.h"
#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZFont.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZStyleServices.h"
#include "io/ZXMLItem.h"
#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZGraphLayer.h"
#include "views/graph/ZGraphScale.h"

namespace {

constexpr uint32_t kRgb = 0x00FFFFFFu;
constexpr uint32_t kRubberOutline = 4;

uint32_t Alpha(uint32_t color) noexcept { return color >> 24; }
uint32_t WithLimitedAlpha(uint32_t color, uint32_t alpha) noexcept {
  return (color & kRgb) | (std::min(alpha, 255u) << 24);
}

// A colour that stands out against the text colour: a dark one brightened until its brightest
// channel is 255 (black gives white), a bright one black. The alpha is kept.
uint32_t Normalised(uint32_t color) noexcept { return ZColorBytes::ContrastColor(color); }

void Fill(ZDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
  ZRect rect{x1, y1, x2, y2};
  drawer.FillRectangle(rect, color, ZBlendModes::AlphaBlend);
}

void PaintText(ZDrawer& drawer, ZFont* font, ZRect rect, const ZString& text, uint8_t code,
          uint32_t color) {
  drawer.AlignedTextOut(font, rect, text, code, color, ZBlendModes::AlphaBlend);
}

}  // namespace

ZGraphEditor::AxisColors ZGraphEditor::ComputeAxisColors(uint32_t text, ZDrawer& drawer) const {
  const uint32_t textAlpha = Alpha(text);
  AxisColors colors;
  colors.label = Alpha(LabelColor) != 0
                     ? LabelColor
                     : WithLimitedAlpha(text, (textAlpha + 1) * (drawer.GetMetric(40) & 0xFF) / 256);
  if (Alpha(GridColor) != 0) {
    colors.major = GridColor;
    colors.minor = WithLimitedAlpha(GridColor, (Alpha(GridColor) + 1) / 2);
  } else {
    const uint32_t base = Normalised(text);
    colors.major = WithLimitedAlpha(base, (drawer.GetMetric(38) & 0xFF) * (textAlpha + 1) / 256);
    colors.minor = WithLimitedAlpha(base, (drawer.GetMetric(39) & 0xFF) * (textAlpha + 1) / 256);
  }
  return colors;
}

void ZGraphEditor::Paint(ZDrawer& drawer) {
  if (PlotRect.IsEmpty()) return;
  ZControlEventPayload payload{nullptr, this, nullptr};
  OnBeforePaint.ExecuteImmediately(&payload);
  try {
    uint32_t text = 0;
    drawer.GetColor(text, 1);
    PaintAxes(drawer, ComputeAxisColors(text, drawer));
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZGraphEditor::Paint axes"));
  }

  TooltipText = ZString();
  mouse_ = GetCursorPositionInControl();
  bool anyOnTop = false;
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
    ZGraphLayer& layer = **it;
    if (!layer.HasFlags(ZGraphLayer::kVisible) || layer.Overlay != nullptr) continue;
    if ((layer.Flags & ZGraphLayer::kOnTop) != 0)
      anyOnTop = true;
    else
      layer.Paint(*this, drawer);
  }
  if (anyOnTop) {
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
      ZGraphLayer& layer = **it;
      if (layer.HasFlags(ZGraphLayer::kVisible | ZGraphLayer::kOnTop) && layer.Overlay == nullptr)
        layer.Paint(*this, drawer);
    }
  }
  PaintCursorAndTooltip(drawer);
}

void ZGraphEditor::PaintAxes(ZDrawer& drawer, const AxisColors& colors) {
  const ZRect& p = PlotRect;
  if ((Options & kAxisLines) != 0) {
    Fill(drawer, p.x1, p.y2, p.x2, p.y2, colors.label);
    Fill(drawer, p.x1, p.y1, p.x1, p.y2, colors.label);
  }
  ClearSnapLists();
  ZLockGuard guard = ZLockGuard::FromPointer(PaintLock, true, true);

  ZGraphScaleInterface* scaleX = SecondScaleX != nullptr ? SecondScaleX : AxisScaleX;
  if (!PaintScaleAxis(drawer, scaleX, true, false, colors)) {
    if ((Options & kBottomLabels) != 0) PaintDefaultLabels(drawer, 0, colors.label);
    if ((Options & kVerticalGrid) != 0) PaintDefaultGrid(drawer, true, colors);
  }
  ZGraphScaleInterface* scaleY = SecondScaleY != nullptr ? SecondScaleY : AxisScaleY;
  if (!PaintScaleAxis(drawer, scaleY, false, false, colors)) {
    if ((Options & kLeftLabels) != 0) PaintDefaultLabels(drawer, 1, colors.label);
    if ((Options & kHorizontalGrid) != 0) PaintDefaultGrid(drawer, false, colors);
  }
  ZGraphScaleInterface* scaleRight = SecondScaleRightY != nullptr ? SecondScaleRightY : ScaleRightY;
  if (!PaintScaleAxis(drawer, scaleRight, false, true, colors) && (Options & kRightLabels) != 0)
    PaintDefaultLabels(drawer, 2, colors.label);
}

bool ZGraphEditor::PaintScaleAxis(ZDrawer& drawer, ZGraphScaleInterface* scale, bool horizontal,
                                  bool right, const AxisColors& colors) {
  if (scale == nullptr) return false;
  const ZRect& p = PlotRect;
  const ZRect& c = clientRect;
  ZRect area;
  ZScaleLabelOptions options;
  options.gap = kLabelGap;
  double from = 0.0, to = 1.0;
  bool labels = true, grid = false;
  if (horizontal) {
    area = {p.x1, p.y2 + 1, p.x2, c.y2};
    labels = (Options & kBottomLabels) != 0;
    grid = (Options & kVerticalGrid) != 0;
    from = ViewMinX.Get();
    to = ViewMaxX.Get();
  } else if (!right) {
    area = {c.x1, p.y1, p.x1 - 4, p.y2};
    labels = (Options & kLeftLabels) != 0;
    grid = (Options & kHorizontalGrid) != 0;
    if ((Options & kLeftLabelsFollowZoom) != 0) from = ViewMinY.Get(), to = ViewMaxY.Get();
  } else {
    area = {p.x2 + kRightLabelOffset, p.y1, c.x2, p.y2};
    if ((Options & kRightLabelsFollowZoom) != 0) from = ViewMinY.Get(), to = ViewMaxY.Get();
  }
  options.showLabels = labels;
  ZScaleLabelList list;
  if (!scale->LayoutLabels(drawer, area, horizontal ? 1 : 2, list, options, from, to,
                           right ? -1 : kLabelFont))
    return false;

  const ZRect savedClip = drawer.GetClipRect();
  // The bottom labels stay within the plot's columns, and like all painting within the part of
  // the control that shows (a panel scrolled or cut by its window).
  drawer.SetClipRect(horizontal ? ZRect{p.x1, p.y1, p.x2, c.y2}.Intersect(savedClip) : savedClip);
  if (labels) {
    // The layout places the last label even over the first; on an axis too short for both
    // the last is left out.
    const auto& placed = list.labels;
    const bool endsMeet =
        placed.size() >= 2 &&
        (horizontal ? placed.back()->rect.x1 < placed.front()->rect.x2 + options.gap
                    : placed.back()->rect.y2 > placed.front()->rect.y1 - options.gap);
    for (size_t i = 0; i < placed.size(); ++i) {
      if (endsMeet && i + 1 == placed.size()) continue;
      const ZCaption& caption = placed[i]->label.Get();
      PaintText(drawer, drawer.GetFont(caption.FontIndex), placed[i]->rect, placed[i]->label.GetText(),
           caption.TextFlags, colors.label);
    }
  }
  if (grid) {
    std::vector<double>& snaps = horizontal ? SnapListX : SnapListY;
    const size_t count = list.labels.size();
    const bool skipEnds = (Options & kAxisLines) != 0;
    const auto line = [&](double pixel, uint32_t color) {
      const auto at = static_cast<int32_t>(pixel);
      if (horizontal)
        Fill(drawer, at, p.y1, at, p.y2, color);
      else
        Fill(drawer, p.x1, at, p.x2, at, color);
    };
    for (size_t i = 0; i < count; ++i) {
      if (skipEnds && (i == 0 || i + 1 == count)) continue;
      line(list.labels[i]->pixel, colors.major);
      snaps.push_back(list.labels[i]->position);
    }
    if (!list.gridLines.empty()) {
      for (const ZScaleGridLine& g : list.gridLines) {
        line(g.pixel, colors.minor);
        snaps.push_back(g.position);
      }
    } else {
      const int32_t minor = std::max(horizontal ? MinorCountX : MinorCountY, 1);
      for (size_t i = 0; i + 1 < count; ++i) {
        const ZScaleLabel& a = *list.labels[i];
        const ZScaleLabel& b = *list.labels[i + 1];
        for (int32_t k = 1; k < minor; ++k) {
          line(a.pixel + k * (b.pixel - a.pixel) / minor, colors.minor);
          snaps.push_back(a.position + k * (b.position - a.position) / minor);
        }
      }
    }
  }
  drawer.SetClipRect(savedClip);
  return true;
}

void ZGraphEditor::PaintDefaultLabels(ZDrawer& drawer, int32_t axis, uint32_t color) {
  ZFont* font = drawer.GetFont(kLabelFont);
  if (font == nullptr) return;
  const ZRect& p = PlotRect;
  const ZRect& c = clientRect;
  ZString text;
  // Both ends are labelled first; a label between them shows only where it keeps the label gap
  // to the ends and to the one before it, so that no two labels overlap.
  const auto between = [&](int32_t first, int32_t last, int32_t n, const auto& extent,
                           const auto& paint) {
    int32_t before = first;
    for (int32_t k = 1; k < n; ++k) {
      const auto [lo, hi] = extent(k);
      if (lo < before + kLabelGap || hi > last - kLabelGap) continue;
      paint(k);
      before = hi;
    }
  };
  if (axis == 0) {
    const int32_t spacing = std::max(ZStyleServices::Scale(*this, TickSpacingX), 1);
    const double span = FullRange.maxX - FullRange.minX;
    const double x0 = FullRange.minX + span * ViewMinX.Get();
    const double x1 = FullRange.minX + span * ViewMaxX.Get();
    const ZRect row{p.x1, p.y2 + 1, p.x2, c.y2};
    FormatX(text, x0);
    const int32_t firstEnd = p.x1 + font->GetTextWidth(text) - 1;
    PaintText(drawer, font, row, text, 24, color);
    FormatX(text, x1);
    const int32_t lastStart = p.x2 - font->GetTextWidth(text) + 1;
    if (lastStart >= firstEnd + kLabelGap) PaintText(drawer, font, row, text, 26, color);
    const int32_t w = p.Width();
    const int32_t n = w / spacing;
    const auto value = [&](int32_t k) { FormatX(text, x0 + k * (x1 - x0) / n); };
    const auto column = [&](int32_t k) { return p.x1 + w * k / n; };
    between(firstEnd, lastStart, n,
            [&](int32_t k) {
              value(k);
              const int32_t width = font->GetTextWidth(text);
              const int32_t lo = column(k) - width / 2;
              return std::pair{lo, lo + width - 1};
            },
            [&](int32_t k) {
              value(k);
              const int32_t at = column(k);
              PaintText(drawer, font, ZRect{at - TickSpacingX, row.y1, at + TickSpacingX, row.y2}, text,
                   25, color);
            });
    return;
  }
  const bool left = axis == 1;
  const DefaultLabelsY labels = DefaultLabelValuesY(left, p.Height());
  const int32_t height = font->MeasureText(ZString("0")).height;
  const ZRect column = left ? ZRect{c.x1, p.y1, p.x1 - 4, p.y2}
                            : ZRect{p.x2 + kRightLabelOffset, p.y1, c.x2, p.y2};
  FormatAxisY(text, left, labels.y0);
  PaintText(drawer, font, column, text, left ? 22 : 20, color);
  FormatAxisY(text, left, labels.y1);
  if (p.Height() >= 2 * height + kLabelGap) PaintText(drawer, font, column, text, left ? 18 : 16, color);
  // Rows counted upward from the plot's bottom, so that the walk runs in increasing order.
  const int32_t h = p.Height();
  const int32_t n = labels.n;
  between(height - 1, h - height, n,
          [&](int32_t k) {
            const int32_t r = h * k / n;
            return std::pair{r - height / 2, r - height / 2 + height - 1};
          },
          [&](int32_t k) {
            const int32_t r = p.y2 - h * k / n;
            FormatAxisY(text, left, labels.y0 + k * (labels.y1 - labels.y0) / n);
            PaintText(drawer, font, ZRect{column.x1, r - 10, column.x2, r + 10}, text, left ? 26 : 24,
                 color);
          });
}

void ZGraphEditor::PaintDefaultGrid(ZDrawer& drawer, bool vertical, const AxisColors& colors) {
  const int32_t sx = std::max(ZStyleServices::Scale(*this, TickSpacingX), 1);
  const int32_t sy = std::max(ZStyleServices::Scale(*this, TickSpacingY), 1);
  const ZRect& p = PlotRect;
  const int32_t minor = std::max(vertical ? MinorCountX : MinorCountY, 1);
  const int32_t extent = vertical ? p.Width() : p.Height();
  const int32_t n = vertical ? (extent / sx) * minor * std::max(1, sx / sy)
                             : (extent / sy) * minor * std::max(1, sy / sx);
  for (int32_t i = 1; i < n; ++i) {
    const uint32_t color = i % minor == 0 ? colors.major : colors.minor;
    if (vertical) {
      const int32_t x = p.x1 + extent * i / n;
      Fill(drawer, x, p.y1, x, p.y2, color);
    } else {
      const int32_t y = p.y2 - extent * i / n;
      Fill(drawer, p.x1, y, p.x2, y, color);
    }
  }
}

void ZGraphEditor::PaintCursorAndTooltip(ZDrawer& drawer) {
  const ZRect& p = PlotRect;
  const bool inside = Inside(mouse_);
  if (inside && (Options & (kVerticalCursorLine | kHorizontalCursorLine)) != 0) {
    uint32_t style = 0;
    drawer.GetColor(style, 1);
    const uint32_t color = WithLimitedAlpha(style, (Alpha(style) * 80 + 80) / 256);
    if ((Options & kHorizontalCursorLine) != 0) Fill(drawer, p.x1, mouse_.y, p.x2, mouse_.y, color);
    if ((Options & kVerticalCursorLine) != 0) Fill(drawer, mouse_.x, p.y1, mouse_.x, p.y2, color);
  }
  if (!TooltipText.IsEmpty()) {
    PaintTooltip(drawer, TooltipText, TooltipColor, TooltipPos);
  } else if ((Options & kValueTooltip) != 0 && inside) {
    const double fx = ViewMinX.Get() + (ViewMaxX.Get() - ViewMinX.Get()) * (mouse_.x - p.x1) /
                                           std::max(p.x2 - p.x1, 1);
    const double fy = ViewMinY.Get() + (ViewMaxY.Get() - ViewMinY.Get()) * (p.y2 - mouse_.y) /
                                           std::max(p.y2 - p.y1, 1);
    const double point[2] = {FullRange.minX + (FullRange.maxX - FullRange.minX) * fx,
                             FullRange.minY + (FullRange.maxY - FullRange.minY) * fy};
    ZString text;
    FormatPoint(text, point);
    uint32_t color = 0;
    PaintTooltip(drawer, text, color, {kNearMouse, kNearMouse});
  }
  if (DragMode() == kDragRectangle) {
    const double vx = ViewMaxX.Get() - ViewMinX.Get();
    const double vy = ViewMaxY.Get() - ViewMinY.Get();
    if (vx <= 0.0 || vy <= 0.0) return;
    const auto px = [&](double v) {
      return static_cast<int32_t>(std::lround(p.x1 + (v - ViewMinX.Get()) * (p.x2 - p.x1) / vx));
    };
    const auto py = [&](double v) {
      return static_cast<int32_t>(std::lround(p.y2 + (ViewMinY.Get() - v) * (p.y2 - p.y1) / vy));
    };
    drawer.PaintSelectionRect(ZRect{px(anchorX_), py(anchorY_), px(currentX_), py(currentY_)},
                              kRubberOutline);
  }
}

void ZGraphEditor::FormatPixelPoint(ZString& out, double px, double py) {
  const double fx = (px - PlotRect.x1) / (PlotRect.x2 - PlotRect.x1);
  const double fy = (PlotRect.y2 - py) / (PlotRect.y2 - PlotRect.y1);
  const double value[2] = {
      FullRange.minX + (FullRange.maxX - FullRange.minX) *
                           (ViewMinX.Get() + (ViewMaxX.Get() - ViewMinX.Get()) * fx),
      FullRange.minY + (FullRange.maxY - FullRange.minY) *
                           (ViewMinY.Get() + (ViewMaxY.Get() - ViewMinY.Get()) * fy)};
  FormatPoint(out, value);
}

void ZGraphEditor::SetTooltip(const ZString& text, uint32_t color) {
  TooltipText = text;
  TooltipColor = color;
  TooltipPos = {kNearMouse, kNearMouse};
}

ZRect ZGraphEditor::PlaceBox(ZPoint position, ZPoint size, bool offsetX, bool offsetY) {
  const int32_t offset = ZStyleServices::Scale(*this, 20);
  // After the point along one axis, or before it where the box would pass the plot's end.
  const auto place = [](int32_t at, int32_t extent, int32_t lo, int32_t hi, int32_t shift) {
    int32_t first = std::max(at, lo) + shift;
    if (first + extent > hi) first = std::max(lo, std::min(at, hi) - extent - 1 - shift);
    return std::pair{first, first + extent - 1};
  };
  const ZRect& p = PlotRect;
  const auto [y1, y2] = place(position.y, size.y, p.y1, p.y2, offsetY ? offset : 0);
  const auto [x1, x2] = place(position.x, size.x, p.x1, p.x2, offsetX ? offset : 0);
  return ZRect{x1, y1, x2, y2};
}

void ZGraphEditor::PaintTooltip(ZDrawer& drawer, const ZString& text, uint32_t& color,
                                ZPoint position) {
  ZFont* font = drawer.GetFont(-1);
  ZTextExtent extent;
  if (font != nullptr) extent = font->MeasureText(text);
  const ZPoint size{extent.width + 4, extent.height + 4};
  ZRect box;
  if (position.x == kNearMouse && position.y == kNearMouse)
    box = PlaceBox(mouse_, size, (ZStyleServices::Scale(*this, 25) & 0xFF) != 0, true);
  else
    box = PlaceBox(position, size, false, false);
  if (Alpha(color) == 0) {
    drawer.GetColor(color, 1);
    color = Normalised(color);
  }
  const uint32_t grey = ZColorBytes::Luminance(color);
  const uint32_t frame = (color & 0xFF000000u) | grey << 16 | grey << 8 | grey;
  PaintTooltipBox(drawer, text, color, frame, font, box);
}

void ZGraphEditor::PaintTooltipBox(ZDrawer& drawer, const ZString& text, uint32_t textColor,
                                   uint32_t frameColor, ZFont* font, const ZRect& rect) {
  if (Alpha(textColor) == 0) {
    drawer.GetColor(textColor, 1);
    textColor = Normalised(textColor);
  }
  ZRect outline = rect;
  drawer.Rectangle(outline, frameColor, ZBlendModes::AlphaBlend);
  ZRect inner{rect.x1 + 1, rect.y1 + 1, rect.x2 - 1, rect.y2 - 1};
  drawer.FillRectangle(inner, WithLimitedAlpha(frameColor, (Alpha(frameColor) * 100 + 100) / 256),
                       ZBlendModes::AlphaBlend);
  PaintText(drawer, font, ZRect{inner.x1 + 1, inner.y1 + 1, inner.x2 - 1, inner.y2 - 1}, text, 0,
       textColor);
}

void ZGraphEditor::StoreHelp(ZXMLItem& node) {
  ZGraphEditorBase::StoreHelp(node);
  node.SetAttribute(ZXMLKey("controlname"), ZVariant(ZString("Graph editor")));
  node.SetAttribute(ZXMLKey("control"),
                    ZVariant(ZString("Graph editor will show and edit one or more graphs.")));
  const auto item = [&](const char* text) {
    node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString::FromUtf8(text));
  };
  const bool zoomX = (Options & kZoomerXShown) != 0, zoomY = (Options & kZoomerYShown) != 0;
  if (zoomX || zoomY)
    item("<control>Zoomers</control> below and on the right control the zoom amount and position "
         "of the view.");
  if (zoomX && zoomY) {
    item("<control>Mouse wheel</control> zooms in or out. Hold <control>Shift</control> to move "
         "the view horizontally instead, without zooming. Hold <control>Ctrl</control> to move "
         "the view vertically instead, without zooming. Alternatively you can zoom in using "
         "<control>Alt + right button double click</control> and out using <control>Alt + left "
         "button double click</control>.");
    item("<control>Drag a rectangle using the left mouse button while holding Alt</control> "
         "zooms into the selected rectangle if possible.");
    item("<control>Drag using the left mouse button while holding Alt and Ctrl</control> to "
         "scroll the view. This is not possible when zoomed all the way out as there is nothing "
         "to scroll.");
  }
  const ZXMLKey info("info");
  for (ZGraphLayer* layer : layers_) {
    if (!layer->HasFlags(ZGraphLayer::kVisible)) continue;
    ZXMLItem section;
    layer->StoreHelp(section);
    const ZString name = section.GetAttributeText(ZXMLKey("controlname"), ZString());
    if (name.IsEmpty()) continue;
    ZString text = node.GetAttributeText(info, ZString());
    text.Append(ZString("<header1>"));
    text.Append(name);
    text.Append(ZString("</header1>"));
    text.Append(section.GetAttributeText(ZXMLKey("control"), ZString()));
    for (ZXMLItem* sub = section.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
      if (!(sub->GetName() == ZString("controlitem"))) continue;
      text.Append(ZString("<li>"));
      text.Append(sub->Value().ToString());
      text.Append(ZString("</li>"));
    }
    node.SetAttribute(info, ZVariant(text));
  }
}
