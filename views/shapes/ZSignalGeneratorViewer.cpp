#include "views/shapes/ZSignalGeneratorViewer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ZValueTexts.h"
#include "draw/ZGraphColors.h"
#include "draw/ZPen.h"
#include "draw/blend/ZBlendMode.h"
#include "dsp/blocks/ZShapeTable.h"
#include "gui/ZInputEvent.h"
#include "gui/ZStyle.h"
#include "modulation/ZSignalGenerator.h"

namespace {

// Text alignment: bottom, left.
constexpr uint8_t kBottomLeft = 4;

// c's colour with the alpha (alpha byte + 1) x factor / 256, kept below 128.
uint32_t ViewerTint(uint32_t c, uint32_t factor) noexcept {
  const uint32_t alpha = ((((c >> 24) + 1) * factor) << 16) & 0x7F000000u;
  return alpha | (c & 0x00FFFFFFu);
}

}  // namespace

ZSignalGeneratorViewer::ZSignalGeneratorViewer(ZControl* parent, const ZString& id,
                                               ZSignalGenerator& generator)
    : ZControl(parent, id), generator_(generator) {
  controlType = kNoBackground;
  minClientSize = {0, kMinClientHeight};
  phaseValue_ = &generator.Settings.Shape.Phase;
}

ZSignalGeneratorViewer::~ZSignalGeneratorViewer() = default;

ZPoint ZSignalGeneratorViewer::GetMinimalClientSize() {
  ZStyle* style = GetPaintStyle();
  return {1, style != nullptr ? style->ScaleY(kMinimalHeight) : kMinimalHeight};
}

void ZSignalGeneratorViewer::Paint(ZDrawer& drawer) {
  const ZRect r = clientRect;
  if (r.x2 < r.x1 || r.y2 < r.y1) return;
  uint32_t c = 0;
  drawer.GetColor(c, 1);
  const int32_t ym = (r.y1 + r.y2) / 2;
  drawer.Line(ZPoint{r.x1 + 5, ym}, ZPoint{r.x2 - 5, ym},
              ZPen{ViewerTint(c, 5 * 16), 1, ZBlendModes::AlphaBlend});

  float* cycle = preview_.data() + 1;
  generator_.RenderPreview(cycle);
  preview_[0] = cycle[kTableSize - 1];
  cycle[kTableSize] = cycle[0];
  cycle[kTableSize + 1] = cycle[1];

  if (r.x2 - (r.x1 + 1) > 8 && r.y2 - (r.y1 + 1) > 9) PaintWave(drawer, r, c, ym);

  double u = generator_.HighlightPosition.load(std::memory_order_relaxed);
  if (ZSignalGenerator::GetShowHighlightPosition() && u >= 0.0) {
    if (u > 1.0) u -= std::floor(u);
    const int32_t x = r.x1 + 5 + static_cast<int32_t>(std::rint((r.x2 - r.x1 - 9) * u));
    ZRect line{x, std::min(r.y1 + 1, r.y2 - 1), x, std::max(r.y1 + 1, r.y2 - 1)};
    drawer.FillRectangle(line, ViewerTint(c, 100), ZBlendModes::AlphaBlend);
  }

  const double depth = generator_.Settings.Shape.Depth;
  if (depth > 1e-8) {
    uint32_t textColor = 0;
    drawer.GetColor(textColor, 2);
    ZRect area{r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1};
    ZString text("Custom sample depth: ");
    text.Append(FormatPercent(depth));
    drawer.AlignedTextOut(drawer.GetFont(0), area, text, kBottomLeft, textColor,
                          ZBlendModes::AlphaBlend);
  }
}

void ZSignalGeneratorViewer::PaintWave(ZDrawer& drawer, const ZRect& r, uint32_t c,
                                       int32_t zeroRow) {
  const int32_t n = r.x2 - r.x1 - 9;
  points_.SetCount(n);
  samples_.resize(static_cast<size_t>(n));
  const float* table = PreviewTable();
  ZShapeTable::Sample(&table, TableKind, samples_.data(), 0.0, 1.0 / n, TablePosition, 0.0, n,
                      false);
  const int32_t h = r.y2 - (r.y1 + 1);
  const int32_t amplitude = (h - 8) / 2;
  const int32_t base = r.y2 - amplitude - 5;
  for (int32_t i = 0; i < n; ++i) {
    points_[i] = ZDoublePoint{static_cast<double>(r.x1 + 5 + i),
                              base - samples_[static_cast<size_t>(i)] * amplitude};
  }
  const uint32_t fill = ViewerTint(c, 100);
  ZGraphColors colors(fill, fill);
  drawer.PaintHorizontalGraph(points_, zeroRow, colors, ZBlendModes::AlphaBlend, ZPoint{0, 0});
  drawer.PaintHorizontalPolyLine(std::span<const ZDoublePoint>(points_.Data(), n),
                                 ZPen{c, drawer.ScaleX(3), ZBlendModes::AlphaBlend}, ZPoint{0, 0});
}

void ZSignalGeneratorViewer::SetPhase(double phase) {
  {
    const ZWaitOrTryLockGuard lock = generator_.LockSettings();
    *phaseValue_ = phase;
  }
  ExecuteOnChange();
}

int32_t ZSignalGeneratorViewer::OnEvent(ZInputEvent& event) {
  const ZPoint p{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  const int32_t width = clientRect.x2 - clientRect.x1 + 1;
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      if (phaseValue_ == nullptr) break;
      dragging_ = true;
      dragStart_ = p;
      return 1;
    case ZInputEvent::kLeftUp:
      if (phaseValue_ == nullptr) break;
      dragging_ = false;
      return 1;
    case ZInputEvent::kLeftDoubleClick:
      if (phaseValue_ == nullptr) break;
      SetPhase(0.0);
      return 1;
    case ZInputEvent::kMouseMove:
      if (!dragging_ || phaseValue_ == nullptr || width <= 0) break;
      // A move without the button held comes after a release that went elsewhere.
      if ((event.modifiers & ZInputEvent::kLeftButton) == 0) {
        StopDragging();
        break;
      }
      SetPhase(std::clamp(*phaseValue_ + static_cast<double>(p.x - dragStart_.x) / width, -1.0,
                          1.0));
      if (p != dragStart_) dragStart_ = WarpCursor(dragStart_, p, false);
      return 1;
    case ZInputEvent::kMouseWheel: {
      constexpr uint8_t kKeys = ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift;
      if (phaseValue_ == nullptr || (event.modifiers & kKeys) != 0) break;
      const int32_t delta = event.wheelDelta;
      const int32_t steps = std::abs(delta) > 119 ? delta / 120 : (delta > 0) - (delta < 0);
      SetPhase(std::clamp(*phaseValue_ + 0.01 * steps, -1.0, 1.0));
      return 1;
    }
    case ZInputEvent::kFocusLost:
    case ZInputEvent::kWindowHidden:
      StopDragging();
      break;
    case ZInputEvent::kActivationChanged:
      if (event.active == 0) StopDragging();
      break;
    default:
      break;
  }
  return ZControl::OnEvent(event);
}

int32_t ZSignalGeneratorViewer::GetCursorAt(ZPoint point, ZCursorImage** custom) {
  if (dragging_) return kDragCursor;
  if (phaseValue_ != nullptr) return kMoveCursor;
  return ZControl::GetCursorAt(point, custom);
}
