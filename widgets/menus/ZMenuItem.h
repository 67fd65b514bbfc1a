#pragma once

// ZMenuItem: one row of a popup menu: a caption, a hint, a command identifier, an optional
// submenu and an activation event fired with the item when it is chosen. Items made from texts
// show a one-row rich-text table: an icon cell as wide as the widest standard icon, then the
// text. Caption and hint texts are characters, never markup: "<", ">" and "&" in them are
// escaped before they enter the row, so the icon cell and the bold flag are the only markup.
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
  // The cell of BuildCellMarkup as a rich-text caption with borders 0; icon -1 for none.
  ZMenuItem(const ZString& captionText, const ZString& hintText, int32_t icon, int32_t command);
  // An owned submenu goes with the item.
  ~ZMenuItem() override;

  // An item of a described menu: the row of BuildRowMarkup, no hint.
  static std::unique_ptr<ZMenuItem> InitText(const ZString& text, int32_t icon, int32_t command,
                                             bool bold);
  // The caption (entities decoded) in bold over the hint at alpha 128, beside the icon cell.
  static ZString BuildCellMarkup(int32_t icon, const ZString& captionText,
                                 const ZString& hintText);
  // The text (entities decoded) beside the icon cell; bold opens "<b>" and leaves it open.
  static ZString BuildRowMarkup(const ZString& text, int32_t icon, bool bold);
  // A rich-text caption of the markup with borders 0.
  static ZCaptionRef MarkupCaption(const ZString& markup);

  ZCaptionRef GetCaption() const override { return caption; }
  int32_t GetCommandId() const noexcept { return commandId; }
  ZMenu* GetSubmenu() const noexcept { return submenu_; }
  bool OwnsSubmenu() const noexcept { return ownsSubmenu_; }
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
