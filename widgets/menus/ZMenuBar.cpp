#include "widgets/menus/ZMenuBar.h"

#include <algorithm>

#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "widgets/lists/ZListKeys.h"
#include "widgets/lists/ZListPainter.h"
#include "widgets/menus/ZMenu.h"

ZMenuBar::ZMenuBar(ZControl* parent, const ZString& id) : ZControl(parent, id) {
  controlType = kMenuBar;
}

ZMenuBar::~ZMenuBar() {
  // A menu that outlives the bar must not report to it.
  for (int32_t i = 0; i < EntryCount(); ++i) {
    ZMenu* menu = Entry(i).GetSubmenu();
    if (menu == nullptr || menu->ownerBar != this) continue;
    CloseEntryMenu(i);
    menu->ownerBar = nullptr;
  }
}

ZMenuBarItem& ZMenuBar::AddEntry(std::unique_ptr<ZMenuBarItem> entry) {
  entries.push_back(std::move(entry));
  return *entries.back();
}

void ZMenuBar::LoadFromDescription(ZXMLItem& node) {
  ZControl::LoadFromDescription(node);
  static const ZString kItem("item");
  for (ZXMLItem* sub = node.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    if (!(sub->GetName() == kItem)) continue;
    std::unique_ptr<ZMenu> menu;
    if (sub->FindSubItem(kItem) != nullptr) {
      menu = std::make_unique<ZMenu>(this, ZString());
      menu->LoadFromDescription(*sub);
    }
    ZCaptionRef caption;
    caption.LoadFromDescription(*sub);
    AddEntry(std::make_unique<ZMenuBarItem>(caption, menu.get(), true, true));
    static_cast<void>(menu.release());  // the entry owns it now
  }
}

ZMenuBar::Metrics ZMenuBar::GetMetrics() const {
  ZStyle* style = GetStyle();
  if (style == nullptr) return {0, 0, 0};
  return {style->GetMetric(ZStyle::kMenuBarLeftSize), style->GetMetric(ZStyle::kMenuBarRightSize),
          style->GetMetric(ZStyle::kMenuBarOverlapSize)};
}

int32_t ZMenuBar::EntryLeft(int32_t index) const {
  const Metrics m = GetMetrics();
  int32_t x = activeRect.x1;
  for (int32_t i = 0; i < index; ++i) x += Entry(i).width + m.left + m.right - m.overlap;
  return x;
}

int32_t ZMenuBar::EntryRight(int32_t index) const {
  const Metrics m = GetMetrics();
  return EntryLeft(index) + m.left + m.right + Entry(index).width - 1;
}

int32_t ZMenuBar::EntryAt(int32_t x, int32_t y) const {
  if (y < activeRect.y1 || y > activeRect.y2) return -1;
  for (int32_t i = 0; i < EntryCount(); ++i) {
    if (x >= EntryLeft(i) && x <= EntryRight(i)) return i;
  }
  return -1;
}

void ZMenuBar::MeasureEntries(int32_t availableHeight) {
  ZDrawerToZBitmap drawer(nullptr, GetPaintStyle(), this, static_cast<uint8_t>(GetPaintState()));
  for (auto& entry : entries) {
    if (entry->caption.UseCount() > 1) entry->caption.Modify();  // copy on write
    ZCaption::MeasureSize(entry->caption, drawer, entry->width, entry->height);
    if (entry->height < availableHeight && ZCaption::IsWordWrapped(entry->caption)) {
      entry->width =
          std::max(entry->width, ZCaption::MeasureWidth(entry->caption, drawer, availableHeight));
      entry->height = availableHeight;
    }
  }
}

ZPoint ZMenuBar::GetMinimalClientSize() {
  if (entries.empty()) return {0, 0};
  MeasureEntries(0);
  const Metrics m = GetMetrics();
  ZPoint extent{-(EntryCount() - 1) * m.overlap, 0};
  for (const auto& entry : entries) {
    extent.x += m.left + m.right + entry->width;
    extent.y = std::max(extent.y, entry->height);
  }
  return extent;
}

void ZMenuBar::ApplyStyle() {
  ZControl::ApplyStyle();
  MeasureEntries(activeRect.Height());
}

void ZMenuBar::Paint(ZDrawer& drawer) {
  if (entries.empty()) return;
  const uint8_t state = static_cast<uint8_t>(GetPaintState());
  for (int32_t i = 0; i < EntryCount(); ++i) {
    if (i != selectedEntry) PaintEntry(drawer, i, state);
  }
  // The selected tab lies over its overlapping neighbours.
  if (selectedEntry >= 0 && selectedEntry < EntryCount()) PaintEntry(drawer, selectedEntry, state);
}

void ZMenuBar::PaintEntry(ZDrawer& drawer, int32_t index, uint8_t paintState) {
  const Metrics m = GetMetrics();
  const ZRect span{EntryLeft(index), 0, EntryRight(index), size.y - 1};
  const ZRect saved = drawer.GetClipRect();
  const ZRect clip = saved.Intersect(span);
  if (clip.IsEmpty()) return;
  drawer.SetClipRect(clip);
  ZListPainter::Current().PaintMenuBarTab(*this, drawer, span, index == selectedEntry,
                                          Entry(index).IsEnabled());
  PaintEntryCaption(drawer, index,
                    ZRect{span.x1 + m.left, activeRect.y1, span.x2 - m.right, activeRect.y2},
                    paintState);
  drawer.SetClipRect(saved);
}

void ZMenuBar::PaintEntryCaption(ZDrawer& drawer, int32_t index, const ZRect& rect,
                                 uint8_t paintState) {
  uint8_t saved = 0;
  drawer.GetPaintState(saved);
  drawer.SetPaintState(paintState);
  ZCaption::Paint(Entry(index).caption, drawer, rect, nullptr, 255);
  drawer.SetPaintState(saved);
}

int32_t ZMenuBar::GetCursorAt(ZPoint point, ZCursorImage** custom) {
  const int32_t index = EntryAt(point.x, point.y);
  if (index >= 0 && Entry(index).IsEnabled()) return ZListCursors::kHand;
  return ZControl::GetCursorAt(point, custom);
}

bool ZMenuBar::HasOpenableMenu(int32_t index) const {
  return index >= 0 && index < EntryCount() && Entry(index).IsEnabled() &&
         Entry(index).GetSubmenu() != nullptr;
}

void ZMenuBar::CloseEntryMenu(int32_t index) {
  if (!HasOpenableMenu(index)) return;
  ZMenu& menu = *Entry(index).GetSubmenu();
  menu.CloseChainBelow();
  menu.HideWindow();
  SetFlag(ZControlFlag::PopupOpen, false);
}

void ZMenuBar::SelectEntry(int32_t index) {
  if (index != selectedEntry || !menuMode) {
    CloseEntryMenu(selectedEntry);
    if (index != selectedEntry) {
      selectedEntry = index;
      Invalidate();
      changeEvents[0].Post(&ZEventQueue::Global(), ZControlEventPayload{nullptr, this, nullptr});
    }
  }
  OpenEntryMenu(index);
}

void ZMenuBar::OpenEntryMenu(int32_t index) {
  if (!menuMode || !HasOpenableMenu(index)) return;
  ZMenu& menu = *Entry(index).GetSubmenu();
  const int32_t x = EntryLeft(index);
  menu.UpdateLayout();
  const ZPoint origin = window != nullptr ? window->position : ZPoint{};
  menu.MoveToPointInWorkArea(
      ZPoint{x + windowPosition.x + origin.x, size.y + windowPosition.y + origin.y});
  menu.chosenItem = nullptr;
  menu.chosenCommand = -1;
  menu.parentMenu = nullptr;
  menu.ownerBar = this;
  menu.OpenWindow();
  menu.UpdateNow();
  SetFlag(ZControlFlag::PopupOpen, true);
}

void ZMenuBar::PostCommand(ZMenu* menu, ZMenuBarItem* entry, ZMenuItem* item) {
  commandEvent.Post(&ZEventQueue::Global(),
                    ZMenuBarCommandPayload{nullptr, this, nullptr, menu, entry, item});
}

int32_t ZMenuBar::OnMouse(ZInputEvent& event) {
  const int32_t index = EntryAt(event.point.x - windowPosition.x, activeRect.y1);
  if (event.type == ZInputEvent::kLeftDown) {
    menuMode = !menuMode;
    if (index >= 0 && Entry(index).GetSubmenu() == nullptr) {
      ZMenuBarItem& entry = Entry(index);
      if (entry.IsEnabled()) {
        entry.chosenEvent.Post(&ZEventQueue::Global(),
                               ZMenuBarItemEventPayload{nullptr, &entry, nullptr});
        PostCommand(nullptr, &entry, nullptr);
      }
      SelectEntry(-1);
      menuMode = false;
      return 1;
    }
  }
  SelectEntry(index);
  return 1;
}

int32_t ZMenuBar::OnMenuResult(ZInputEvent& event) {
  menuMode = false;
  ZMenu* menu = ZMenu::ResultMenu(event);
  if (ZMenu::ResultCode(event) == ZMenu::kCancelled) {
    CloseEntryMenu(selectedEntry);  // the entry stays selected
  } else {
    PostCommand(menu, nullptr, menu != nullptr ? menu->chosenItem : nullptr);
    SelectEntry(-1);
  }
  ActivateWindow();
  return 1;
}

int32_t ZMenuBar::OnEvent(ZInputEvent& event) {
  using namespace ZListKeys;
  switch (event.type) {
    case ZInputEvent::kLeftDown:
    case ZInputEvent::kMouseMove:
      return OnMouse(event);
    case ZInputEvent::kMouseLeave:
      if (!HasFlag(ZControlFlag::PopupOpen) && !menuMode) SelectEntry(-1);
      return ZControl::OnEvent(event);
    case ZInputEvent::kFocusLost:
      SelectEntry(-1);
      return ZControl::OnEvent(event);
    case ZInputEvent::kWindowActivated:
      return OnMenuResult(event);
    case ZInputEvent::kKeyDown:
      if (event.keyCode == kEnter) {
        menuMode = true;
        OpenEntryMenu(selectedEntry);
        return 1;
      }
      if (event.keyCode == kRight && !entries.empty()) {
        SelectEntry(std::min(selectedEntry + 1, EntryCount() - 1));
        return 1;
      }
      if (event.keyCode == kLeft && !entries.empty()) {
        SelectEntry(std::max(selectedEntry - 1, 0));
        return 1;
      }
      break;
    case ZInputEvent::kKeyUp:
      if (event.keyCode == kEnter || event.keyCode == kLeft || event.keyCode == kRight) return 1;
      break;
    case ZInputEvent::kFocusGained:
      break;
    default:
      return ZControl::OnEvent(event);
  }
  // Any other key, and the focus: the first entry lights up.
  if (selectedEntry < 0 && !entries.empty()) SelectEntry(0);
  return ZControl::OnEvent(event);
}
