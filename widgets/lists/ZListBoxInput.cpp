// The list box's mouse, keys, drag-move, help and stored state.
#include <algorithm>

#include "gui/ZWindows.h"
#include "io/ZXMLItem.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/lists/ZListBox.h"
#include "widgets/lists/ZListKeys.h"

namespace {
constexpr uint8_t kAnyModifier = ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift;
}  // namespace

bool ZListBox::IsDragSource() const noexcept {
  const ZWindows* gui = ZWindows::Instance();
  return gui != nullptr && gui->dragSource == this;
}

int32_t ZListBox::OnItemMouse(ZInputEvent& event) {
  const ZPoint point{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  const bool inside = clientRect.Contains(point);
  switch (event.type) {
    case ZInputEvent::kMouseMove:
      if ((options & kSelectOnMove) == 0) {
        if (!pressed_) return 1;
        if ((options & kDragOut) != 0 && IndexAt(point) >= 0 && !IsDragSource())
          StartDragDrop(this, dragText, DragOutFiles(*selection_));
        if (doubleClick_ || (options & kItemsMovable) == 0) return 1;
        MoveStep(IndexAt(point));
        return 1;
      }
      [[fallthrough]];
    case ZInputEvent::kLeftDown:
    case ZInputEvent::kLeftDoubleClick: {
      const bool hover = event.type == ZInputEvent::kMouseMove;
      if (!hover) {
        doubleClick_ = event.type == ZInputEvent::kLeftDoubleClick;
        moveSource = -1;
        moveTarget = -1;
      }
      if (!inside) return 1;
      if (!hover) pressed_ = true;
      const int32_t row = IndexAt(point);
      if (row < 0) return 1;
      const ZListItem& item = *model_->GetItem(row);
      if (event.type == ZInputEvent::kLeftDown && HasItemChecks() && item.GetHasCheckBox() &&
          CheckSquare(GetRowRect(row)).Contains(point)) {
        ToggleItemCheck(row, true);
        return 1;
      }
      if ((options & kSkipDisabled) != 0 && !item.GetEnabled()) return 1;
      OnItemMouseEvent(event, row);
      return 1;
    }
    case ZInputEvent::kLeftUp:
      pressed_ = false;
      doubleClick_ = false;
      EndMove();
      if (inside && IndexAt(point) == *selection_) OnItemMouseEvent(event, *selection_);
      return 1;
    case ZInputEvent::kRightDown:
    case ZInputEvent::kRightUp: {
      const int32_t row = IndexAt(point);
      if (row >= 0) OnItemMouseEvent(event, row);
      return 1;
    }
    default:
      return 0;
  }
}

void ZListBox::OnItemMouseEvent(ZInputEvent& event, int32_t index) {
  const int32_t n = GetCount();
  if (event.type == ZInputEvent::kLeftUp || index < 0 || index >= n) return;
  ZListItem& item = *model_->GetItem(index);
  bool consumed = false;
  if (event.type == ZInputEvent::kLeftDown) {
    consumed = item.OnMouseDown() || OnItemMouseDown(index);
  } else if (event.type == ZInputEvent::kLeftDoubleClick) {
    consumed = item.OnDoubleClick() || OnItemDoubleClick(index);
  } else if (event.type == ZInputEvent::kRightDown) {
    consumed = item.OnRightMouseDown() || OnItemRightMouseDown(index);
  }
  if (consumed) {
    Invalidate();
    return;
  }
  if (!IsMultiSelect()) {
    SetSelection(index, true);
    return;
  }
  const int32_t current = *selection_;
  if ((event.modifiers & ZInputEvent::kShift) != 0) {
    SetAllMarked(false, false);
    const int32_t first = std::clamp(std::min(anchor, index), 0, n - 1);
    const int32_t last = std::clamp(std::max(anchor, index), 0, n - 1);
    for (int32_t i = first; i <= last; ++i) model_->GetItem(i)->SetMarked(true);
    InvalidateItem(index);
    InvalidateItem(current);
    WriteCurrent(index);
  } else {
    if ((event.modifiers & ZInputEvent::kCtrl) != 0) {
      item.SetMarked(!item.GetMarked());
    } else if (index == current) {
      if (!item.GetMarked()) {
        SetAllMarked(false, false);
        item.SetMarked(true);
      } else if (AreAllMarked()) {
        SetAllMarked(false, false);
      }
    } else if (!item.GetMarked()) {
      SetAllMarked(false, false);
      item.SetMarked(true);
    }
    InvalidateItem(index);
    SetSelection(index, false);
    anchor = index;  // also when the row was already current
  }
  PostListEvent(changedEvent);
}

void ZListBox::MoveStep(int32_t target) {
  const int32_t current = *selection_;
  if (target < 0 || target == current) return;
  if (moveSource < 0) moveSource = current;
  const int32_t n = GetCount();
  if (!IsMultiSelect()) {
    model_->MoveItem(current, target);
  } else {
    const int32_t d = target - current;
    // The marked rows keep their order and never overtake each other.
    if (d < 0) {
      int32_t floor = 0;
      for (int32_t j = 0; j < n; ++j) {
        if (!model_->GetItem(j)->GetMarked()) continue;
        const int32_t to = std::clamp(std::max(j + d, floor), 0, n - 1);
        model_->MoveItem(j, to);
        floor = to + 1;
      }
    } else {
      int32_t ceiling = n - 1;
      for (int32_t j = n - 1; j >= 0; --j) {
        if (!model_->GetItem(j)->GetMarked()) continue;
        const int32_t to = std::clamp(std::min(j + d, ceiling), 0, n - 1);
        model_->MoveItem(j, to);
        ceiling = to - 1;
      }
    }
  }
  WriteCurrent(target);
  anchor = target;
  moveTarget = target;
  ScrollToIndex(target);
  Invalidate();
  ZListMovePayload payload{nullptr, this, moveSource, moveTarget};
  movingEvent.ExecuteImmediately(&payload);
}

void ZListBox::PostMove(ZEvent<ZListMovePayload>& event) {
  event.Post(&ZEventQueue::Global(), ZListMovePayload{nullptr, this, moveSource, moveTarget});
}

void ZListBox::EndMove() {
  if (moveSource < 0) return;
  PostMove(movedEvent);
  moveSource = -1;
  PostListEvent(changedEvent);
}

void ZListBox::DragFinished(ZControl*, const ZString&, ZPoint, bool accepted) {
  pressed_ = false;
  if (accepted) {
    moveSource = -1;
    return;
  }
  EndMove();
}

int32_t ZListBox::OnKeyDown(ZInputEvent& event) {
  using namespace ZListKeys;
  const int32_t n = GetCount();
  const int32_t current = *selection_;
  int32_t target = 0;
  switch (event.keyCode) {
    case kEnter:
      if (IsMultiSelect()) {
        const ZListItem* item = GetItem(current);
        if (item != nullptr) SetItemMarked(current, !item->GetMarked(), true);
        return 1;
      }
      if (HasItemChecks() && GetItem(current) != nullptr && GetItem(current)->GetHasCheckBox()) {
        ToggleItemCheck(current, true);
        return 1;
      }
      if (activatedEvent.ListenerCount() > 0) {
        PostListEvent(activatedEvent);
        return 1;
      }
      return ZControl::OnEvent(event);
    case kEscape:
      if (!IsMultiSelect()) return ZControl::OnEvent(event);
      SetAllMarked(false, false);
      return 1;
    case kPageUp:
    case kPageDown: {
      const int32_t step = (vScrollBar->GetPage() / std::max(rowHeight, 1)) * columns;
      target = std::clamp(event.keyCode == kPageUp ? current - step : current + step, 0, n - 1);
      break;
    }
    case kHome:
      target = 0;
      break;
    case kEnd:
      target = n - 1;
      break;
    case kUp:
    case kDown:
      target = std::clamp(event.keyCode == kUp ? current - columns : current + columns, 0, n - 1);
      break;
    case kLeft:
    case kRight:
      if (columns < 2) return 1;
      target = std::clamp(event.keyCode == kLeft ? current - 1 : current + 1, 0, n - 1);
      break;
    case ZListKeys::kDelete:
      return OnDeleteKey() ? 1 : ZControl::OnEvent(event);
    case 'A':
      if (IsMultiSelect() && (event.modifiers & ZInputEvent::kCtrl) != 0) {
        SetAllMarked(true, true);
        return 1;
      }
      return ZControl::OnEvent(event);
    default:
      return ZControl::OnEvent(event);
  }
  if ((options & kSkipDisabled) != 0) {
    // On past disabled rows in the key's direction; none left there keeps the current row.
    const uint32_t key = event.keyCode;
    const bool forward = key == kDown || key == kRight || key == kPageDown || key == kHome;
    const int32_t stride = key == kUp || key == kDown ? columns : 1;
    const int32_t step = forward ? stride : -stride;
    while (target >= 0 && target < n && !model_->GetItem(target)->GetEnabled()) target += step;
    if (target < 0 || target >= n) return 1;
  }
  OnItemMouseEvent(event, target);
  return 1;
}

int32_t ZListBox::OnKeyUp(ZInputEvent& event) {
  using namespace ZListKeys;
  switch (event.keyCode) {
    case kEnter: {
      const ZListItem* item = GetItem(*selection_);
      const bool ownCheck = HasItemChecks() && item != nullptr && item->GetHasCheckBox();
      if (IsMultiSelect() || ownCheck || activatedEvent.ListenerCount() > 0) return 1;
      return ZControl::OnEvent(event);
    }
    case kEscape:
      return IsMultiSelect() ? 1 : ZControl::OnEvent(event);
    case kPageUp:
    case kPageDown:
    case kEnd:
    case kHome:
    case kLeft:
    case kUp:
    case kRight:
    case kDown:
    case ZListKeys::kDelete:
      return 1;
    default:
      return ZControl::OnEvent(event);
  }
}

int32_t ZListBox::OnEvent(ZInputEvent& event) {
  if (GetCount() == 0) return ZControl::OnEvent(event);
  switch (event.type) {
    case ZInputEvent::kLeftDown:
    case ZInputEvent::kLeftDoubleClick:
    case ZInputEvent::kLeftUp:
    case ZInputEvent::kMouseMove:
    case ZInputEvent::kRightDown:
    case ZInputEvent::kRightUp:
      return OnItemMouse(event);
    case ZInputEvent::kMouseWheel:
      if ((event.modifiers & kAnyModifier) != 0) return ZControl::OnEvent(event);
      if ((options & kSelectOnMove) != 0) return 1;
      return vScrollBar->OnEvent(event);
    case ZInputEvent::kActivationChanged:
      pressed_ = false;
      EndMove();
      return ZControl::OnEvent(event);
    case ZInputEvent::kKeyDown:
      return OnKeyDown(event);
    case ZInputEvent::kKeyUp:
      return OnKeyUp(event);
    default:
      return ZControl::OnEvent(event);
  }
}

int32_t ZListBox::GetCursorAt(ZPoint point, ZCursorImage** custom) {
  const int32_t row = IndexAt(point);
  const ZListItem* item = GetItem(row);
  if (HasItemChecks() && item != nullptr && item->GetHasCheckBox() &&
      CheckSquare(GetRowRect(row)).Contains(point)) {
    return item->GetEnabled() ? ZListCursors::kHand : ZListCursors::kNotAllowed;
  }
  return ZControl::GetCursorAt(point, custom);
}

void ZListBox::StoreHelp(ZXMLItem& node) {
  ZControl::StoreHelp(node);
  node.SetAttribute(ZXMLKey("controlname"),
                    ZVariant(ZString::FromUtf8(IsMultiSelect() ? "Multi-selection listbox" : "Listbox")));
  const auto line = [&](const char* text) {
    node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString::FromUtf8(text));
  };
  line("<control>Left mouse button</control> selects an item. If you click on a check-box, "
       "the item will be checked/unchecked.");
  if ((options & kItemsMovable) != 0) {
    line("<control>Left mouse button drag</control> changes the order of items by moving the "
         "selected item(s).");
  }
  line("<control>Mouse-wheel</control> scrolls the view.");
  line("<control>Arrow keys</control>, <control>Page Up</control> and <control> Page "
       "Down</control> move the selection.");
  // Space goes on to the control base; Enter is the key that checks.
  line("<control>Enter</control> checks or unchecks the selected item(s).");
  line("<control>Home</control> key selects the first item, <control>End</control> selects the "
       "last one.");
  if (IsMultiSelect()) {
    line("<control>Click with Ctrl</control> inverts the items selection state.");
    line("<control>Click with Shift</control> selects all items from the clicked one to the "
         "selected one.");
  }
}

bool ZListBox::StoreControlState(ZXMLItem& node) {
  bool wrote = ZControl::StoreControlState(node);
  if (GetCount() == 0 || !model_->GetItem(0)->IsIdentifiedByText()) return wrote;
  const ZListItem* current = GetItem(*selection_);
  if (current != nullptr && !current->GetText().IsEmpty()) {
    node.SetAttribute(ZXMLKey("selected"), ZVariant(current->GetText()));
    wrote = true;
  }
  if (!HasItemChecks() && !IsMultiSelect()) return wrote;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const ZListItem& item = *model_->GetItem(i);
    const ZString text = item.GetText();
    const bool checked = HasItemChecks() && item.GetCheck() != 0;
    const bool marked = IsMultiSelect() && item.GetMarked();
    if (text.IsEmpty() || (!checked && !marked)) continue;
    ZXMLItem* sub = node.AddSubItem(ZString("item"));
    sub->SetAttribute(ZXMLKey("id"), ZVariant(text));
    if (checked) sub->SetAttribute(ZXMLKey("check"), ZVariant(item.GetCheck()));
    if (marked) sub->SetAttribute(ZXMLKey("selected"), ZVariant(1));
    wrote = true;
  }
  return wrote;
}

void ZListBox::LoadControlState(ZXMLItem& node) {
  ZControl::LoadControlState(node);
  const int32_t n = GetCount();
  for (int32_t i = 0; i < n; ++i) {
    model_->GetItem(i)->SetCheck(0);
    model_->GetItem(i)->SetMarked(false);
  }
  if (n == 0 || !model_->GetItem(0)->IsIdentifiedByText()) return;
  if (node.HasAttribute(ZXMLKey("selected"))) {
    const int32_t row = FindItemByText(node.GetAttribute().ToString());
    if (row >= 0) SetSelection(row, true);
  }
  if (!HasItemChecks() && !IsMultiSelect()) return;
  for (ZXMLItem* it = node.FirstSubItem(); it != nullptr; it = it->NextSibling()) {
    ZXMLItem& sub = *it;
    if (!(sub.GetName() == ZString("item")) || !sub.HasAttribute(ZXMLKey("id"))) continue;
    const int32_t row = FindItemByText(sub.GetAttribute().ToString());
    if (row < 0) continue;
    if (HasItemChecks() && model_->GetItem(row)->GetHasCheckBox()) {
      const int32_t check = sub.HasAttribute(ZXMLKey("check")) ? sub.GetAttribute().GetInt() : 0;
      SetItemCheck(row, check, true);
    }
    if (IsMultiSelect()) {
      const bool marked = sub.HasAttribute(ZXMLKey("selected")) && sub.GetAttribute().GetInt() != 0;
      SetItemMarked(row, marked, true);
    }
  }
}
