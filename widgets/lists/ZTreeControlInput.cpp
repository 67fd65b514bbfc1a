// The tree's mouse and keyboard handling and its help.

#include <algorithm>

#include "io/ZXMLItem.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/lists/ZListKeys.h"
#include "widgets/lists/ZTreeControl.h"

namespace {
constexpr uint8_t kChordKeys = ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift;

bool IsTreeKey(uint32_t key) {
  using namespace ZListKeys;
  return key == kEnter || key == kSpace || key == kPageUp || key == kPageDown || key == kEnd ||
         key == kHome || key == kUp || key == kDown;
}
}  // namespace

int32_t ZTreeControl::OnEvent(ZInputEvent& event) {
  if (root_ == nullptr) return ZControl::OnEvent(event);
  const ZPoint local{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  switch (event.type) {
    case ZInputEvent::kLeftDown:
    case ZInputEvent::kLeftDoubleClick:
      if (!clientRect.Contains(local)) {
        return ZControl::OnEvent(event);
      }
      return OnMouseDown(event, local);
    case ZInputEvent::kMouseWheel:
      if ((event.modifiers & kChordKeys) != 0) return ZControl::OnEvent(event);
      return vScrollBar->OnEvent(event);
    case ZInputEvent::kKeyDown:
      if (currentItem_ == nullptr) return ZControl::OnEvent(event);
      return OnKeyDown(event);
    case ZInputEvent::kKeyUp:
      return IsTreeKey(event.keyCode) ? 1 : ZControl::OnEvent(event);
    default:
      return ZControl::OnEvent(event);
  }
}

int32_t ZTreeControl::OnMouseDown(ZInputEvent& event, ZPoint local) {
  const int32_t row = RowAt(local);
  if (row < 0) return 1;
  ZTreeItem& item = *rows_[static_cast<size_t>(row)];
  switch (PartAt(item, local.x)) {
    case Part::kCheckBox:
      ToggleCheck(item);
      return 1;
    case Part::kExpander:
      ToggleOpen(item);
      return 1;
    default:
      break;
  }
  if (HasTreeFlag(kOpenOnSelect)) {
    if (HasTreeFlag(kCloseOthersOnSelect)) SetOpenRecursive(*root_, false, false);
    item.Set(ZTreeItem::kItemOpen, true);
    for (ZTreeItem* up = item.GetParent(); up != nullptr; up = up->GetParent()) {
      up->Set(ZTreeItem::kItemOpen, true);
    }
    SelectRow(row, true);
    Rebuild();
    ScrollToRow(RowOf(&item));
  } else {
    SelectRow(row, true);
    if (event.type == ZInputEvent::kLeftDoubleClick) ToggleOpen(item);
  }
  return 1;
}

int32_t ZTreeControl::OnKeyDown(ZInputEvent& event) {
  using namespace ZListKeys;
  const int32_t count = static_cast<int32_t>(rows_.size());
  const int32_t row = RowOf(currentItem_);
  switch (event.keyCode) {
    case kEnter:
      ToggleOpen(*currentItem_);
      break;
    case kSpace:
      if (HasItemChecks() && currentItem_->Has(ZTreeItem::kItemHasCheckBox)) {
        ToggleCheck(*currentItem_);
      } else {
        ToggleOpen(*currentItem_);
      }
      break;
    case kPageUp:
    case kPageDown: {
      const int32_t step = rowHeight > 0 ? vScrollBar->GetPage() / rowHeight : 0;
      const int32_t target = event.keyCode == kPageUp ? row - step : row + step;
      if (count > 0) SelectRow(std::clamp(target, 0, count - 1), true);
      break;
    }
    case kHome:
      SelectRow(0, true);
      break;
    case kEnd:
      SelectRow(count - 1, true);
      break;
    case kUp:
      if (row >= 0) SelectRow(row - 1, true);
      break;
    case kDown:
      SelectRow(row + 1, true);  // a hidden current item gives row -1: the first row
      break;
    default:
      return ZControl::OnEvent(event);
  }
  return 1;
}

void ZTreeControl::StoreHelp(ZXMLItem& node) {
  ZControl::StoreHelp(node);
  static const ZXMLKey kControlName("controlname");
  node.SetAttribute(kControlName, ZVariant(ZString("Tree-control")));
  static const char* const kItems[] = {
      "<control>Left mouse button</control> selects an item. If you click on a check-box, the "
      "item will be checked/unchecked.",
      "<control>Mouse-wheel</control>, <control>Up</control> and <control>Down</control> arrow "
      "keys, <control>Page Up</control> and <control> Page Down</control> move the selection.",
      "<control>Enter</control> opens/closes the selected item.",
      "<control>Space</control> checks or unchecks the selected item.",
      "<control>Home</control> key selects the topmost item, <control>End</control> selects the "
      "last one.",
  };
  for (const char* text : kItems) {
    node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString::FromUtf8(text));
  }
}
