// The tab set's painting, pointer and key handling.

#include <algorithm>

#include "draw/ZDrawer.h"
#include "draw/ZDrawerClipGuard.h"
#include "gui/ZInputEvent.h"
#include "gui/ZStyle.h"
#include "widgets/controls/ZTabSet.h"
#include "widgets/lists/ZListKeys.h"

void ZTabSet::Paint(ZDrawer& drawer) {
  if (tabs_.empty()) return;
  const uint8_t state = static_cast<uint8_t>(GetPaintState() & ~ZStyle::kHighlighted);
  ZStyle* style = GetPaintStyle();
  if (style == nullptr) return;
  const bool ownType = controlType == kTabSet;
  if (!ownType) {
    const uint32_t color = style->GetColor(1, this, state);
    const uint32_t alpha = ((color >> 24) * 30 + 30) >> 8;
    ZRect clip = drawer.GetClipRect();
    drawer.FillRectangle(clip, (color & 0x00FFFFFFu) | alpha << 24, ZBlendModes::AlphaBlend);
  }
  const Metrics m = TabMetrics();
  const int32_t selected = GetSelected();
  const auto paintTab = [&](int32_t i) {
    const ZRect tab = GetTabRect(i);
    const ZRect visible{std::max(tab.x1, clientRect.x1), 0, std::min(tab.x2, clientRect.x2),
                        size.y - 1};
    if (visible.x2 < visible.x1 || visible.y2 < visible.y1) return;
    ZDrawerClipGuard clip(drawer, visible, true);
    if (clip.IsEmpty()) return;
    ZRect frame{tab.x1, 0, tab.x2, size.y - 1};
    const bool isSelected = i == selected;
    const bool savedInversion = invertFlag;
    if (ownType) {
      style->PaintTab(*this, drawer, frame, isSelected);
    } else if (isSelected) {
      drawer.FillRectangle(frame, style->GetColor(1, this, state), ZBlendModes::AlphaBlend);
      invertFlag = true;
    }
    const uint8_t captionState =
        static_cast<uint8_t>(i == hover_ ? state | ZStyle::kHighlighted : state);
    PaintTabCaption(drawer, i, ZRect{tab.x1 + m.left, tab.y1, tab.x2 - m.right, tab.y2},
                    captionState);
    invertFlag = savedInversion;
  };
  for (int32_t i = 0; i < TabCount(); ++i)
    if (i != selected) paintTab(i);
  paintTab(selected);  // last, over its neighbours
}

void ZTabSet::PaintTabCaption(ZDrawer& drawer, int32_t index, const ZRect& rect,
                              uint8_t paintState) {
  uint8_t saved = 0;
  drawer.GetPaintState(saved);
  drawer.SetPaintState(paintState);
  ZCaption::Paint(tabs_.at(static_cast<size_t>(index))->caption, drawer, rect, nullptr, 255);
  drawer.SetPaintState(saved);
}

void ZTabSet::SetHover(int32_t index) {
  if (index == hover_) return;
  hover_ = index;
  Invalidate();
}

int32_t ZTabSet::PreviewEvent(ZInputEvent& event) {
  if (event.type == ZInputEvent::kKeyDown || event.type == ZInputEvent::kKeyUp) return 0;
  return ZControl::PreviewEvent(event);
}

int32_t ZTabSet::OnEvent(ZInputEvent& event) {
  const ZPoint point{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  switch (event.type) {
    case ZInputEvent::kLeftDown:
    case ZInputEvent::kLeftDoubleClick: {
      if (clientRect.Contains(point)) {
        const int32_t tab = TabAt(point);
        if (tab >= 0) SetSelected(tab, true);
      }
      SetHover(TabAt(point));
      return 1;
    }
    case ZInputEvent::kMouseMove:
      SetHover(TabAt(point));
      return 1;
    case ZInputEvent::kRightDown:
      return 1;
    case ZInputEvent::kRightUp:
      if (fitAll_) break;
      ShowContextMenu();
      return 1;
    case ZInputEvent::kKeyDown:
      if (event.keyCode == ZListKeys::kRight) {
        if (GetSelected() < TabCount() - 1) SetSelected(GetSelected() + 1, true);
        return 1;
      }
      if (event.keyCode == ZListKeys::kLeft) {
        if (GetSelected() > 0) SetSelected(GetSelected() - 1, true);
        return 1;
      }
      break;
    case ZInputEvent::kKeyUp:
      if (event.keyCode == ZListKeys::kRight || event.keyCode == ZListKeys::kLeft) return 1;
      break;
    default:
      break;
  }
  return ZControl::OnEvent(event);
}

int32_t ZTabSet::GetCursorAt(ZPoint point, ZCursorImage** custom) {
  const int32_t tab = TabAt(point);
  if (tab >= 0 && tab != GetSelected()) return ZListCursors::kHand;
  return ZControl::GetCursorAt(point, custom);
}
