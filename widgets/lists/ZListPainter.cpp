#include "widgets/lists/ZListPainter.h"

#include "draw/ZDrawer.h"
#include "draw/ZPen.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"

namespace {
// The style's colour indices: 0 text, 1 shape, 4 blue.
constexpr int32_t kTextColor = 0;
constexpr int32_t kFrameColor = 1;
constexpr int32_t kSelectionColor = 4;

// A disabled entry's frame takes the style's disabled alpha.
uint32_t FrameColor(ZControl& control, bool enabled) {
  ZStyle* style = control.GetPaintStyle();
  if (enabled || style == nullptr) return control.GetColor(kFrameColor);
  const auto state = static_cast<uint8_t>(control.GetPaintState() & ~ZStyle::kEnabled);
  return style->GetColor(kFrameColor, &control, state);
}

ZListPainter* g_painter = nullptr;
}  // namespace

void ZListPainter::PaintRowBackground(ZControl& control, ZDrawer& drawer, const ZRect& row,
                                      bool selected, bool) {
  if (!selected) return;
  ZRect r = row;
  drawer.FillRectangle(r, control.GetColor(kSelectionColor), ZBlendModes::AlphaBlend);
}

void ZListPainter::PaintTreeLine(ZControl& control, ZDrawer& drawer, int32_t x1, int32_t y1,
                                 int32_t x2, int32_t y2) {
  ZRect r{x1, y1, x2, y2};
  drawer.FillRectangle(r, control.GetColor(kFrameColor), ZBlendModes::AlphaBlend);
}

void ZListPainter::PaintTreeExpander(ZControl& control, ZDrawer& drawer, const ZRect& box,
                                     bool open) {
  ZRect frame = box;
  const uint32_t sign = control.GetColor(kTextColor);
  // The box hides the tree lines beneath it: filled with the sign's contrast.
  drawer.FillRectangle(frame, (sign & 0xFF000000u) | (~sign & 0x00FFFFFFu), ZBlendModes::AlphaBlend);
  drawer.Rectangle(frame, control.GetColor(kFrameColor), ZBlendModes::AlphaBlend);
  const int32_t cx = (box.x1 + box.x2) / 2;
  const int32_t cy = (box.y1 + box.y2) / 2;
  ZRect across{box.x1 + 2, cy, box.x2 - 2, cy};
  drawer.FillRectangle(across, sign, ZBlendModes::AlphaBlend);
  if (!open) {
    ZRect down{cx, box.y1 + 2, cx, box.y2 - 2};
    drawer.FillRectangle(down, sign, ZBlendModes::AlphaBlend);
  }
}

void ZListPainter::PaintCheckBox(ZControl& control, ZDrawer& drawer, uint8_t checkState,
                                 const ZRect& square) {
  ZRect frame = square;
  drawer.Rectangle(frame, control.GetColor(kFrameColor), ZBlendModes::AlphaBlend);
  if (checkState == 0) return;
  ZRect mark{square.x1 + 2, square.y1 + 2, square.x2 - 2, square.y2 - 2};
  if (checkState == 2) mark.y1 = (mark.y1 + mark.y2 + 1) / 2;
  drawer.FillRectangle(mark, control.GetColor(kTextColor), ZBlendModes::AlphaBlend);
}

void ZListPainter::PaintMenuBarTab(ZControl& control, ZDrawer& drawer, const ZRect& tab,
                                   bool selected, bool enabled) {
  ZRect r = tab;
  if (selected) drawer.FillRectangle(r, control.GetColor(kSelectionColor), ZBlendModes::AlphaBlend);
  drawer.Rectangle(r, FrameColor(control, enabled), ZBlendModes::AlphaBlend);
}

ZListPainter& ZListPainter::Current() noexcept {
  static ZListPainter fallback;
  return g_painter != nullptr ? *g_painter : fallback;
}

void ZListPainter::SetListPainter(ZListPainter* painter) noexcept { g_painter = painter; }
