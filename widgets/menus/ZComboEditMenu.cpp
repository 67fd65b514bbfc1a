#include "widgets/menus/ZComboEditMenu.h"

#include <algorithm>

#include "draw/ZDrawerToZBitmap.h"

ZComboEditItem::ZComboEditItem(const ZString& valueText, int32_t command)
    : ZMenuItem(ZCaptionRef::FromString(valueText, 24), command), value(valueText) {}

ZComboEditItem::~ZComboEditItem() = default;

ZComboEditMenu::ZComboEditMenu(ZControl* owner, const ZString& id) : ZMenu(owner, id) {
  arrowGap = kArrowMargin;
}

std::unique_ptr<ZMenu> ZComboEditMenu::MakeSubmenu() {
  return std::make_unique<ZComboEditMenu>(this, id);
}

ZPoint ZComboEditMenu::GetMinimalClientSize() {
  if (!singleColumn) return ZMenu::GetMinimalClientSize();
  const ZPoint base = ZListBox::GetMinimalClientSize();
  if (GetModel() == nullptr) return base;
  const int32_t e = ArrowColumnWidth();
  ZDrawerToZBitmap drawer(nullptr, GetPaintStyle(), this, static_cast<uint8_t>(GetPaintState()));
  UpdateLayoutValues();
  int32_t width = e + 1;
  int32_t tallest = rowHeight;
  for (int32_t i = 0; i < GetCount(); ++i) {
    int32_t w = 0;
    int32_t h = 0;
    ZCaption::MeasureSize(GetMenuItem(i)->GetCaption(), drawer, w, h);
    width = std::max(width, w + e);
    tallest = std::max(tallest, h);
  }
  columns = 1;
  itemHeight = 0;  // the rows measure themselves
  listFlags &= ~kItemHeightFixed;
  return {std::max(base.x, width), std::max(base.y, GetCount() * tallest)};
}

bool ZComboEditMenu::ShowWindow() {
  const bool closes = HasFlag(ZControlFlag::CloseOnDeactivate);
  SetFlag(ZControlFlag::CloseOnDeactivate, false);
  const bool shown = ZMenu::ShowWindow();
  SetFlag(ZControlFlag::CloseOnDeactivate, closes);
  modalResult = 0;
  return shown;
}
