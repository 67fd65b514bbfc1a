#pragma once

// ZComboEdit (GUI tag "comboedit"): an edit with a list of predefined texts. The user types
// freely or opens a popup menu of the texts (the "Menu" button at the right, or Up and Down)
// and picks one, which replaces the whole text and posts the change like typing does.
//
// The drop-down is a plain popup menu whose command ids are the item indexes; the combo edit
// keeps the texts and acts only on ids of 0 or more.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "widgets/controls/ZEdit.h"

class ZMenu;

class ZComboEdit : public ZEdit {
 public:
  static constexpr int32_t kMenuIcon = 11;  // "downtriangle"

  ZComboEdit(ZControl* parent, const ZString& id, const ZString& initialText);
  ~ZComboEdit() override;

  // Replaces the menu's items, one a text, in order.
  void SetItems(const std::vector<ZString>& texts);
  const std::vector<ZString>& Items() const noexcept { return items_; }
  // At the mouse, without a modal loop.
  void ShowMenu();
  ZMenu& Menu() noexcept { return *menu_; }

  // "items" with its "item" elements (each needs "text"); a missing "items" is added empty.
  void LoadFromDescription(ZXMLItem& node) override;
  void StoreHelp(ZXMLItem& node) override;
  int32_t OnEvent(ZInputEvent& event) override;

  ZButton* menuButton = nullptr;

 private:
  void OnMenuButton(ZClickEventPayload* payload);
  void OnMenuChoice(ZControlEventPayload* payload);

  std::unique_ptr<ZMenu> menu_;
  std::vector<ZString> items_;
};
