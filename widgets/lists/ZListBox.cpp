#include "widgets/lists/ZListBox.h"

#include <algorithm>

#include "draw/ZDrawer.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/lists/ZListKeys.h"
#include "widgets/lists/ZListPainter.h"

ZListBox::ZListBox(ZControl* parent, const ZString& id, ZListItemModel* model, bool ownsModel)
    : ZListControl(parent, id), model_(model) {
  if (ownsModel) ownedModel_.reset(model);
  rowHeightMetric = ZStyle::kDefaultListBoxItemHeight;
  checkWidthMetric = ZStyle::kListBoxItemCheckBoxSize;
}

ZListBox::~ZListBox() = default;

ZListItem* ZListBox::GetItem(int32_t index) const noexcept {
  return index >= 0 && index < GetCount() ? model_->GetItem(index) : nullptr;
}

void ZListBox::SelectItem(int32_t index, bool notify) {
  if (index < -1 || index >= GetCount() || index == currentIndex_) return;
  currentIndex_ = index;
  Invalidate();
  if (notify) PostListEvent(changedEvent);
}

void ZListBox::UpdateLayoutValues() {
  UpdateRowHeight();
  columns = std::max(columns, 1);
  columnWidth = clientRect.Width() / columns;
}

ZPoint ZListBox::GetMinimalClientSize() {
  UpdateLayoutValues();
  return {(2 * checkMargin + checkWidth) * columns, minVisibleRows * rowHeight};
}

void ZListBox::ApplyStyle() {
  ZControl::ApplyStyle();
  UpdateLayoutValues();
  const int32_t lines = (GetCount() + columns - 1) / columns;
  vScrollBar->SetRange(0, lines * rowHeight - 1, vScrollBar->GetPosition(), clientRect.Height(),
                       false);
}

ZRect ZListBox::GetRowRect(int32_t index) const noexcept {
  if (index < 0 || index >= GetCount() || rowHeight <= 0) return ZRect{};
  const int32_t column = columns >= 2 ? index % columns : 0;
  const int32_t line = columns >= 2 ? index / columns : index;
  const int32_t x = clientRect.x1 + column * columnWidth;
  const int32_t y = clientRect.y1 + line * rowHeight - ScrollPosition();
  return {x, y, x + columnWidth - 1, y + rowHeight - 1};
}

int32_t ZListBox::IndexAt(ZPoint point) const noexcept {
  if (rowHeight <= 0 || columnWidth <= 0 || point.x < clientRect.x1 || point.x > clientRect.x2 ||
      point.y < clientRect.y1 || point.y > clientRect.y2) {
    return -1;
  }
  const int32_t column = (point.x - clientRect.x1) / columnWidth;
  const int32_t line = (point.y - clientRect.y1 + ScrollPosition()) / rowHeight;
  if (column >= columns) return -1;
  const int32_t index = column + columns * line;
  return index < GetCount() ? index : -1;
}

void ZListBox::Paint(ZDrawer& drawer) {
  if (rowHeight <= 0) return;
  const ZRect saved = drawer.GetClipRect();
  const ZRect clip = saved.Intersect(clientRect);
  if (clip.IsEmpty()) return;
  drawer.SetClipRect(clip);
  const int32_t firstLine = ScrollPosition() / rowHeight;
  for (int32_t index = firstLine * columns; index < GetCount(); ++index) {
    const ZRect rect = GetRowRect(index);
    if (rect.y1 > clip.y2) break;
    const ZRect visible = rect.Intersect(clip);
    if (visible.IsEmpty()) continue;
    drawer.SetClipRect(visible);
    const ZListItem& item = *model_->GetItem(index);
    ZListPainter::Current().PaintRowBackground(*this, drawer, rect, index == currentIndex_,
                                               index == currentIndex_);
    PaintItem(drawer, item.GetListCaption(), rect, item.GetState(), index);
  }
  drawer.SetClipRect(saved);
}

void ZListBox::PaintItem(ZDrawer& drawer, const ZCaptionRef& caption, const ZRect& itemRect,
                         uint8_t state, int32_t) {
  if (caption.IsEmpty()) return;
  uint8_t paintState = static_cast<uint8_t>(GetPaintState());
  if ((state & ZListItem::kEnabled) == 0) paintState = static_cast<uint8_t>(paintState & ~1u);
  uint8_t saved = 0;
  drawer.GetPaintState(saved);
  drawer.SetPaintState(paintState);
  const uint8_t alignment = ZCaption::kAlignLeft;
  ZCaption::Paint(caption, drawer, ZRect{itemRect.x1 + 2, itemRect.y1, itemRect.x2 - 2, itemRect.y2},
                  &alignment, 255);
  drawer.SetPaintState(saved);
}

int32_t ZListBox::OnItemMouse(ZInputEvent& event) {
  const bool press = event.type == ZInputEvent::kLeftDown;
  if (!press && !(selectOnMove && event.type == ZInputEvent::kMouseMove)) return 0;
  const int32_t index = IndexAt({event.point.x - windowPosition.x, event.point.y - windowPosition.y});
  if (index >= 0) SelectItem(index, true);
  return 1;
}

int32_t ZListBox::OnEvent(ZInputEvent& event) {
  switch (event.type) {
    case ZInputEvent::kLeftDown:
    case ZInputEvent::kLeftUp:
    case ZInputEvent::kMouseMove:
      if (OnItemMouse(event) != 0) return 1;
      return ZControl::OnEvent(event);
    case ZInputEvent::kKeyDown:
      if (event.keyCode == ZListKeys::kUp || event.keyCode == ZListKeys::kDown) {
        const int32_t step = event.keyCode == ZListKeys::kUp ? -columns : columns;
        const int32_t target = currentIndex_ < 0 ? 0 : currentIndex_ + step;
        if (target >= 0 && target < GetCount()) SelectItem(target, true);
        return 1;
      }
      return ZControl::OnEvent(event);
    default:
      return ZControl::OnEvent(event);
  }
}
