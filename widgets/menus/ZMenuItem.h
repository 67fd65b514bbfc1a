#pragma once

// ZMenuItem: one row of a popup menu: a caption, a hint, a command identifier, an optional
// submenu and an activation event fired with the item when it is chosen.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>

#include "core/ZEvent.h"
#include "widgets/lists/ZListItem.h"

class ZMenu;
class ZMenuItem;

struct ZMenuItemEventPayload {
  ZEventQueue* queue = nullptr;
  ZMenuItem* item = nullptr;
  void* reserved = nullptr;
};

class ZMenuItem : public ZListItem {
 public:
  ZMenuItem(const ZCaptionRef& itemCaption, int32_t command);
  // An owned submenu goes with the item.
  ~ZMenuItem() override;

  ZCaptionRef GetCaption() const override { return caption; }
  int32_t GetCommandId() const noexcept { return commandId; }
  ZMenu* GetSubmenu() const noexcept { return submenu_; }
  // With owns, the item deletes the submenu.
  void SetSubmenu(ZMenu* submenu, bool owns);

  ZCaptionRef caption;
  ZString hint;
  int32_t commandId;
  ZEvent<ZMenuItemEventPayload> activationEvent;

 private:
  ZMenu* submenu_ = nullptr;
  bool ownsSubmenu_ = false;
};
