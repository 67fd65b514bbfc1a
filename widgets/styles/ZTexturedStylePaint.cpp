#include <algorithm>
#include <cmath>

#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZPen.h"
#include "gui/ZControl.h"
#include "gui/ZScrollBarTarget.h"
#include "widgets/styles/ZTexturedStyle.h"

namespace {

constexpr int32_t kItemEnabled = 4, kItemSelected = 8;

void SetInverted(ZControl& control, bool inverted) noexcept {
  if (inverted)
    control.styleBits |= ZControl::kStyleInverted;
  else
    control.styleBits &= static_cast<uint8_t>(~ZControl::kStyleInverted);
}

bool SavedInversion(const ZControl& control) noexcept {
  return (control.styleBits & ZControl::kStyleSavedInversion) != 0;
}

uint8_t DrawerPaintState(ZDrawer& drawer) {
  uint8_t state = 0;
  return drawer.GetPaintState(state);
}

}  // namespace

void ZTexturedStyle::HandleScrollBarMouse(const ZControl& control, ZScrollBarTarget& bar,
                                          const ZInputEvent& event) {
  const bool horizontal = control.controlType == ZControl::kHScrollBar;
  const ZStyleDescription& d = *description_;
  bar.HandleStyleMouse(horizontal ? d.hScrollBar.arrowSize.x : d.vScrollBar.arrowSize.y, event);
}

int32_t ZTexturedStyle::GetScrollBarCursor(const ZControl& control, const ZScrollBarTarget& bar, ZPoint point) {
  const bool horizontal = control.controlType == ZControl::kHScrollBar;
  const ZStyleDescription& d = *description_;
  return bar.GetStyleCursor(horizontal ? d.hScrollBar.arrowSize.x : d.vScrollBar.arrowSize.y, point);
}

void ZTexturedStyle::PaintCheckIcon(const ZControl& control, ZDrawer& drawer, int32_t state, const ZRect& rect) {
  const int32_t s = state & 3;
  ZAlphaMask& mask = description_->checkIcons[s == 2 ? 2 : s == 0 ? 1 : 0];
  const uint8_t paintState = DrawerPaintState(drawer);
  const float x = std::min(StateAlphaFactor(paintState) * float(description_->checkIconAlpha), 255.0f);
  const uint32_t base = GetColor(1, &control, paintState);
  const uint32_t alpha = (((base >> 24) + 1) * static_cast<uint32_t>(std::trunc(std::max(x, 0.0f)))) >> 8;
  const uint32_t color = (base & 0x00FFFFFFu) | alpha << 24;
  drawer.AlphaMaskAligned(rect, mask, mask.Bounds(), 0, color,
                          ZBlendModes::AlphaBlend, ZSize{-1, -1});
}

void ZTexturedStyle::PaintItemState(ZControl& control, ZDrawer& drawer, ZStyleElement& element,
                                    const ZRect& rect, uint8_t paintState) {
  element.PaintState(&control, drawer, rect, paintState, true);
  TakeInversion(control, element);
}

void ZTexturedStyle::TakeInversion(ZControl& control, ZStyleElement& element) {
  const ZStyleStateImages& state = *element.SelectState(static_cast<uint8_t>(control.GetPaintState())).state;
  state.ApplyInversion(control, *this);
  if (state.rectangle.inversion == ZInversionModes::ByTheParent) SetInverted(control, SavedInversion(control));
}

void ZTexturedStyle::PaintListItem(ZControl& control, ZDrawer& drawer, const ZRect& rect, int32_t itemFlags,
                                   bool withBackground) {
  const bool menu = control.controlType == ZControl::kMenu;
  ZStyleElement& selector = menu ? description_->menuSelector : description_->listSelector;
  ZStyleElement& selected = menu ? description_->menuSelectedItem : description_->listSelectedItem;
  uint8_t paintState = DrawerPaintState(drawer);
  if ((itemFlags & kItemEnabled) == 0) paintState &= static_cast<uint8_t>(~kEnabled);
  if ((itemFlags & kItemSelected) != 0) {
    selected.PaintState(&control, drawer, rect, paintState, true);
    if (withBackground) selector.PaintState(&control, drawer, rect, paintState, true);
  } else if (withBackground) {
    selector.PaintState(&control, drawer, rect, paintState, true);
  } else {
    SetInverted(control, SavedInversion(control));
    return;
  }
  TakeInversion(control, selected);
}

void ZTexturedStyle::PaintTabItem(ZControl& control, ZDrawer& drawer, const ZRect& rect, bool selected) {
  ZStyleItemElement& tabs = description_->tabSet;
  PaintItemState(control, drawer, selected ? tabs.selectedItem : tabs.item, rect, DrawerPaintState(drawer));
}

void ZTexturedStyle::PaintMenuBarItem(ZControl& control, ZDrawer& drawer, const ZRect& rect, bool selected,
                                      bool enabled) {
  uint8_t paintState = DrawerPaintState(drawer);
  if (!enabled) paintState &= static_cast<uint8_t>(~kEnabled);
  ZStyleItemElement& bar = description_->menuBar;
  PaintItemState(control, drawer, selected ? bar.selectedItem : bar.item, rect, paintState);
}

uint32_t ZTexturedStyle::TreeLineColor(const ZControl& control) {
  const uint32_t color = GetColor(1, &control, 0);
  if (description_->treeInvertLineColor == 0) return color;
  return ZColorBytes::BlackOrWhiteOn(color);
}

void ZTexturedStyle::PaintTreeExpander(const ZControl& control, ZDrawer& drawer, const ZRect& rect,
                                       int32_t centreX, int32_t centreY, bool expanded) {
  const uint32_t line = TreeLineColor(control);
  const uint32_t contrast = ZColorBytes::BlackOrWhiteOn(line);
  const ZPoint centre{(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2};
  const int32_t radius = (rect.x2 - rect.x1 + 1) / 2 - 2;
  drawer.FillCircle(centre, radius, expanded ? contrast : line, ZBlendModes::AlphaBlend);
  drawer.Circle(centre, radius, line, ZBlendModes::AlphaBlend);
  if (expanded) return;
  const ZPen pen{contrast, 1, ZBlendModes::AlphaBlend};
  const int32_t o = description_->treeParentCrossOffset;
  drawer.Line(ZPoint{rect.x1 + o, centreY}, ZPoint{rect.x2 - o, centreY}, pen);
  drawer.Line(ZPoint{centreX, rect.y1 + o}, ZPoint{centreX, rect.y2 - o}, pen);
}

void ZTexturedStyle::PaintTreeLine(const ZControl& control, ZDrawer& drawer, int32_t x1, int32_t y1, int32_t x2,
                                   int32_t y2) {
  drawer.Line(ZPoint{x1, y1}, ZPoint{x2, y2}, ZPen{TreeLineColor(control), 1, ZBlendModes::AlphaBlend});
}

void ZTexturedStyle::PaintSplitter(const ZControl& control, ZDrawer& drawer, const ZRect& rect,
                                   int32_t orientation, bool dragging) {
  uint8_t paintState = static_cast<uint8_t>(DrawerPaintState(drawer) & ~kPressed);
  if (dragging) paintState |= kPressed;
  ZStyleElement& image = orientation == 2 ? description_->splitterVImage : description_->splitterHImage;
  image.PaintState(&control, drawer, rect, paintState, true);
}
