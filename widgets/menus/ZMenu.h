#pragma once

// ZMenu: a popup menu, a list box shown as a window of its own that sizes itself to its items,
// splits them into columns when they do not fit the height of the work area, draws an arrow
// beside items that open a submenu, and returns the item the user chose. Submenus are further
// menus chained to their parent: root, its open submenu, that one's, and so on. A root runs
// modally on its own or on behalf of a menu bar, to which it then hands Left and Right and its
// result.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>

#include "widgets/lists/ZListBox.h"
#include "widgets/menus/ZMenuItem.h"

class ZButton;
class ZMenuBar;

class ZMenu : public ZListBox {
 public:
  // Result codes of a finished chain.
  static constexpr int32_t kChosen = 1;
  static constexpr int32_t kCancelled = 2;

  // A popup window owned by the owner's window (also for an owner in a child window), under
  // the root of its GUI module, with a "Close" button at the bottom; the menu owns its items.
  // Throws ZException without a window system.
  explicit ZMenu(ZControl* owner, const ZString& id = ZString("Menu"));
  ~ZMenu() override;

  // Appends an item; the menu owns it.
  ZMenuItem& AddItem(const ZCaptionRef& caption, int32_t command);
  ZMenuItem& AddItem(std::unique_ptr<ZMenuItem> item);
  // The list-box attributes, then every "item" sub-element as an item ("text", "icon" by name,
  // "id"); an "item" with items of its own gets an owned submenu loaded from it.
  void LoadFromDescription(ZXMLItem& node) override;
  ZMenuItem* GetMenuItem(int32_t index) const noexcept {
    return static_cast<ZMenuItem*>(GetItem(index));
  }

  // --- Control operations ---
  // Column count, item height and width so that the menu fits the work area.
  ZPoint GetMinimalClientSize() override;
  // A menu shows no current row until the mouse or a key chooses one.
  void Actualise() override;
  int32_t OnEvent(ZInputEvent& event) override;
  // The hand over an item, the not-allowed cursor elsewhere.
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;
  // At the mouse cursor, modally: kChosen when an item was chosen, kCancelled otherwise.
  int32_t ShowModal() override;
  // At the mouse cursor, without a modal loop.
  bool ShowWindow() override;
  void PaintItemCaption(ZDrawer& drawer, const ZCaptionRef& caption, const ZRect& itemRect,
                        uint8_t state, int32_t index) override;
  // A left-button release activates the current item.
  int32_t OnItemMouse(ZInputEvent& event) override;

  // --- The chain ---
  // Closes this menu's open chain and opens the submenu (none: only closes) beside the row.
  void OpenSubmenu(ZMenu* submenu, int32_t row);
  // Opens the current item's submenu, or chooses the item and finishes the chain.
  void ActivateCurrentItem();
  // A stand-alone chain whose activation moved outside it ends with no choice.
  void CancelOnDeactivation(ZControl* activated);
  // Listens to the menu's own changed event: the selected item's submenu opens at the tick
  // after the selection moved.
  void OnSelectionChanged(ZControlEventPayload* payload);
  // The submenu of an enabled item at the index, or none for a disabled one; -1 and indices
  // past the items do nothing.
  void OpenItemSubMenu(int32_t index);
  // Hides every menu below this one and forgets them.
  void CloseChainBelow();
  ZMenu* RootMenu() noexcept;
  // A stand-alone chain holds the pointer, so that a press outside reaches it; a bar's menus
  // leave it to the bar.
  bool GrabsPointer() noexcept;
  // True when the control is this menu, one below it or one above it in the chain.
  bool IsInChain(const ZControl* control) const noexcept;

  // The window-activated event by which a dropped menu reports to its bar: the menu and the
  // result code in the fields of an activation event.
  static ZInputEvent MakeResultEvent(ZMenu& menu, int32_t code);
  static ZMenu* ResultMenu(const ZInputEvent& event) noexcept;
  static int32_t ResultCode(const ZInputEvent& event) noexcept;

  ZMenuItem* chosenItem = nullptr;
  int32_t chosenCommand = -1;
  bool hasSubmenuArrows = false;
  ZMenu* openSubmenu = nullptr;
  ZMenu* parentMenu = nullptr;
  ZMenuBar* ownerBar = nullptr;
  int32_t arrowGap = 4;
  ZButton* closeButton = nullptr;

 protected:
  // The list-box settings and menu members a submenu made from a description takes over.
  void CopySettingsFrom(const ZMenu& other);
  // A menu of the same class for an item's submenu.
  virtual std::unique_ptr<ZMenu> MakeSubmenu();
  // Sets hasSubmenuArrows; the width the arrows and the item check boxes take beside captions.
  int32_t ArrowColumnWidth();

 private:
  static constexpr int32_t kRightArrowMask = 1;
  // Moves to the mouse, lays out, moves again with the final size, resets the chain fields.
  void PrepareRun();
  // The result to the bar, or the end of the root's modal run.
  void FinishChain(ZMenu& root, int32_t code);
  int32_t OnKeyDown(ZInputEvent& event);
  int32_t OnPointerOutside(ZInputEvent& event);
  int32_t ArrowWidth();
};
