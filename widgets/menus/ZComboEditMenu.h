#pragma once

// ZComboEditMenu: the drop-down of a combo edit, a popup menu of its values: the row under the
// mouse selected, Enter, Space or a click choosing, cascading submenus to the right, and several
// columns when the values do not fit the height of the work area, unless it is asked for one
// column. Escape anywhere cancels the whole chain; Left closes one submenu; activating any other
// window of the process closes an ownerless menu with kCancelled.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "widgets/menus/ZMenu.h"

// A value of a combo edit's list, kept with its row.
class ZComboEditItem : public ZMenuItem {
 public:
  // The value as a single-line, vertically centred caption.
  ZComboEditItem(const ZString& valueText, int32_t command);
  ~ZComboEditItem() override;

  ZString value;
};

class ZComboEditMenu : public ZMenu {
 public:
  static constexpr int32_t kArrowMargin = 12;

  explicit ZComboEditMenu(ZControl* owner, const ZString& id = ZString("ComboEditMenu"));

  // With singleColumn the captions' natural sizes on one column, the row height left to the
  // rows; otherwise the menu's columns.
  ZPoint GetMinimalClientSize() override;
  // Opens without closing on the deactivation that opening causes; no result is left over.
  bool ShowWindow() override;

  bool singleColumn = false;

 protected:
  std::unique_ptr<ZMenu> MakeSubmenu() override;
};
