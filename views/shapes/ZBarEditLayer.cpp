#include "views/shapes/ZBarEditLayer.h"

#include "draw/ZDrawer.h"
#include "draw/ZDrawerClipGuard.h"
#include "views/graph/ZGraphEditor.h"

void ZBarEditLayer::Paint(ZGraphEditor& editor, ZDrawer& drawer) { PaintBars(editor, drawer); }

void ZBarEditLayer::PaintBars(ZGraphEditor& editor, ZDrawer& drawer) {
  if (Values == nullptr || !HasRoomForBars()) return;
  const ZDrawerClipGuard clip(drawer, InnerPlot(editor), true);
  if (clip.IsEmpty()) return;
  const uint32_t color = BarColor(drawer, ColorIndex);
  const uint32_t a = color >> 24;
  const int32_t n = BarCount();
  for (int32_t i = 0; i < n; ++i) {
    uint32_t c = color;
    if ((BarFlags & kUniformColor) == 0) {
      const uint32_t alpha = ((i % 2 == 0 ? 100u : 80u) * (a + 1)) >> 8;
      c = (alpha << 24) | (color & 0xFFFFFFu);
    }
    ZRect bar = BarRect(i, Values[i]);
    drawer.FillRectangle(bar, c, ZBlendModes::AlphaBlend);
  }
}
