#include "widgets/menus/ZMenuItem.h"

#include "widgets/menus/ZMenu.h"

ZMenuItem::ZMenuItem(const ZCaptionRef& itemCaption, int32_t command)
    : caption(itemCaption), commandId(command) {}

ZMenuItem::~ZMenuItem() { SetSubmenu(nullptr, false); }

void ZMenuItem::SetSubmenu(ZMenu* submenu, bool owns) {
  if (ownsSubmenu_ && submenu_ != submenu) delete submenu_;
  submenu_ = submenu;
  ownsSubmenu_ = owns && submenu != nullptr;
}
