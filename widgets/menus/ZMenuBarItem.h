#pragma once

// ZMenuBarItem: one entry of a menu bar: a caption, the popup menu it drops (or none: the entry
// acts as a command), flags, its measured size and its click event. An entry with a menu keeps a
// link object in one of the menu's extension slots, so that whichever of the two goes first, the
// other is not left pointing at it.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>

#include "core/ZEvent.h"
#include "gui/ZControlExtensions.h"
#include "values/ZCaption.h"

class ZMenu;
class ZMenuBarItem;

struct ZMenuBarItemEventPayload {
  ZEventQueue* queue = nullptr;
  ZMenuBarItem* entry = nullptr;
  void* reserved = nullptr;
};

class ZMenuBarItem : public ZEventLinks {
 public:
  // Flags.
  static constexpr uint8_t kOwnsSubmenu = 0x01;
  static constexpr uint8_t kEntryEnabled = 0x02;
  // The link tags: 'M', 'H', k, k; every one has its home in slot 5, and the search for a free
  // slot goes upward from there, wrapping after 15.
  static constexpr uint32_t LinkTag(uint8_t k) noexcept {
    return 0x484Du | (uint32_t{k} << 16) | (uint32_t{k} << 24);
  }

  // Keeps its own reference on the caption. Throws ZException when every extension slot of the
  // submenu is taken; the caller then keeps the submenu.
  ZMenuBarItem(ZCaptionRef caption, ZMenu* submenu, bool ownsSubmenu, bool enabled);
  // An owned submenu is deleted; a submenu that lives on forgets this entry.
  ~ZMenuBarItem() override;

  ZMenu* GetSubmenu() const noexcept { return submenu_; }
  bool IsEnabled() const noexcept { return (flags & kEntryEnabled) != 0; }
  bool OwnsSubmenu() const noexcept { return (flags & kOwnsSubmenu) != 0; }
  // The tag of the link in the submenu, 0 without a submenu.
  uint32_t LinkTagInSubmenu() const noexcept { return linkTag_; }

  ZCaptionRef caption;
  uint8_t flags = 0;
  int32_t width = 0;
  int32_t height = 0;
  // An object the entry owns.
  std::unique_ptr<ZExtensionObject> attachment;
  // Posted when the user clicks an entry without a submenu.
  ZEvent<ZMenuBarItemEventPayload> chosenEvent;

 private:
  friend class ZMenuBarItemLink;
  ZMenu* submenu_ = nullptr;
  class ZMenuBarItemLink* link_ = nullptr;
  uint32_t linkTag_ = 0;
};

// Lives in the submenu's extension slot; destroyed with the submenu, it clears its entry's
// submenu pointer.
class ZMenuBarItemLink : public ZExtensionObject {
 public:
  explicit ZMenuBarItemLink(ZMenuBarItem* entry) noexcept : entry_(entry) {}
  ~ZMenuBarItemLink() override;
  void Disarm() noexcept { entry_ = nullptr; }

 private:
  ZMenuBarItem* entry_;
};
