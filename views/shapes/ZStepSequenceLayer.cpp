#include "views/shapes/ZStepSequenceLayer.h"

#include <algorithm>
#include <cmath>

#include "draw/ZDrawerClipGuard.h"
#include "draw/ZGraphColors.h"
#include "draw/ZPen.h"
#include "modulation/ZSignalGenerator.h"
#include "modulation/ZSignalShapes.h"
#include "views/graph/ZGraphEditor.h"

void ZStepSequenceLayer::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  if (Generator == nullptr)
    PaintBars(editor, drawer);
  else
    PaintRendered(editor, drawer);
}

void ZStepSequenceLayer::SetValue(int32_t index, double value) {
  if (Generator == nullptr) {
    ZBarEditLayer::SetValue(index, value);
    return;
  }
  const ZWaitOrTryLockGuard lock = Generator->LockSettings();
  ZBarEditLayer::SetValue(index, value);
  Generator->MarkChanged(false);
}

void ZStepSequenceLayer::ApplySelectedType(int32_t index) {
  if (Generator == nullptr || SelectedType < 0) return;
  {
    const ZWaitOrTryLockGuard lock = Generator->LockSettings();
    Generator->Settings.Types[static_cast<size_t>(index)] =
        std::min(SelectedType, ZSignalShapes::kStepShapeCount - 1);
    Generator->MarkChanged(false);
  }
  ZSignalGeneratorEvent payload{nullptr, Generator, index};
  Generator->StepEvents[1].ExecuteImmediately(&payload);
}

void ZStepSequenceLayer::PaintRendered(ZGraphEditor& editor, ZDrawer& drawer) {
  {
    const ZWaitOrTryLockGuard lock = Generator->LockSettings();
    Generator->RenderSteps(Generator->Settings.Shape, render_.data(), 1.0);
  }
  const ZRect& plot = editor.PlotRect;
  const ZDrawerClipGuard clip(drawer, plot, true);
  if (clip.IsEmpty()) return;
  const ZRect area = drawer.GetClipRect();
  const int64_t width = std::max(plot.x2 - plot.x1, 1);
  points_.SetCount(0);
  int32_t previous = -1;
  for (int32_t x = area.x1; x <= area.x2; ++x) {
    const auto index = static_cast<int32_t>(
        std::min<int64_t>((static_cast<int64_t>(x - plot.x1) * kRenderSize) / width, kRenderSize - 1));
    // A plot wider than the render gives columns that reach no new point: they show their own.
    const int32_t from = previous < 0 ? index : std::min(previous + 1, index);
    const float top = *std::max_element(render_.begin() + from, render_.begin() + index + 1);
    const double v = std::clamp(static_cast<double>(top), -1.0, 1.0);
    points_.Append(ZDoublePoint{static_cast<double>(x), ToPixelY((v + 1.0) * 0.5)});
    previous = index;
  }
  uint32_t color = 0;
  GetColor(color, editor, drawer);
  const uint32_t h = color >> 24;
  const uint32_t rgb = color & 0xFFFFFFu;
  ZGraphColors fill((((h + 1) * 100) >> 8) << 24 | rgb, (((h + 1) * 100) >> 8) << 24 | rgb);
  const auto zeroRow = static_cast<int32_t>(std::lround(ToPixelY(0.5)));
  drawer.PaintHorizontalGraph(points_, zeroRow, fill, ZBlendModes::AlphaBlend, ZPoint{0, 0});
  ZPen pen;
  pen.color = color;
  pen.width = drawer.ScaleX(2);
  drawer.PaintHorizontalPolyLine({points_.Data(), static_cast<size_t>(points_.Count())}, pen,
                                 ZPoint{0, 0});
}
