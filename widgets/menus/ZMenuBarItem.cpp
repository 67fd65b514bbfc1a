#include "widgets/menus/ZMenuBarItem.h"

#include "core/ZException.h"
#include "widgets/menus/ZMenu.h"

ZMenuBarItemLink::~ZMenuBarItemLink() {
  if (entry_ == nullptr) return;
  entry_->submenu_ = nullptr;
  entry_->link_ = nullptr;
  entry_->linkTag_ = 0;
}

ZMenuBarItem::ZMenuBarItem(ZCaptionRef itemCaption, ZMenu* submenu, bool ownsSubmenu,
                           bool enabled)
    : caption(std::move(itemCaption)) {
  flags = static_cast<uint8_t>((ownsSubmenu ? kOwnsSubmenu : 0) | (enabled ? kEntryEnabled : 0));
  if (submenu == nullptr) return;
  // A free tag of the family: several entries may share one submenu.
  uint8_t k = 'A';
  while (submenu->extensions.Find(LinkTag(k)) != nullptr) ++k;
  auto link = std::make_unique<ZMenuBarItemLink>(this);
  ZMenuBarItemLink* made = link.get();
  submenu->extensions.AddOwned(LinkTag(k), std::move(link));  // throws when every slot is taken
  submenu_ = submenu;
  link_ = made;
  linkTag_ = LinkTag(k);
}

ZMenuBarItem::~ZMenuBarItem() {
  if (submenu_ == nullptr) return;
  if (OwnsSubmenu()) {
    delete submenu_;  // its slots go with it, and the link clears submenu_
    return;
  }
  // The submenu lives on: its link must not name this entry any more.
  link_->Disarm();
  submenu_->extensions.Remove(linkTag_);
}
