// Opening, closing and finishing chains of popup menus.

#include "widgets/menus/ZMenu.h"
#include "widgets/menus/ZMenuBar.h"

ZMenu* ZMenu::RootMenu() noexcept {
  ZMenu* root = this;
  while (root->parentMenu != nullptr) root = root->parentMenu;
  return root;
}

bool ZMenu::IsInChain(const ZControl* control) const noexcept {
  if (control == nullptr) return false;
  for (const ZMenu* m = this; m != nullptr; m = m->openSubmenu) {
    if (m == control) return true;
  }
  for (const ZMenu* m = parentMenu; m != nullptr; m = m->parentMenu) {
    if (m == control) return true;
  }
  return false;
}

bool ZMenu::GrabsPointer() noexcept { return RootMenu()->ownerBar == nullptr; }

void ZMenu::CloseChainBelow() {
  const bool hadSubmenu = openSubmenu != nullptr;
  for (ZMenu* m = openSubmenu; m != nullptr;) {
    ZMenu* next = m->openSubmenu;
    m->HideWindow();
    m->openSubmenu = nullptr;
    m->parentMenu = nullptr;  // out of the chain: no link may outlive its menu
    m = next;
  }
  openSubmenu = nullptr;
  // Hiding a submenu let the pointer go.
  if (hadSubmenu && GrabsPointer() && IsOnScreen()) CaptureMouse();
}

void ZMenu::OpenSubmenu(ZMenu* submenu, int32_t row) {
  if (submenu == openSubmenu) return;
  CloseChainBelow();
  openSubmenu = submenu;
  if (submenu == nullptr) return;
  submenu->InheritStyleFrom(this);
  submenu->UpdateLayout();
  const int32_t width = IsCollapsed() ? std::max(size.x, collapsedSize.x) : size.x;
  submenu->MoveToPointInWorkArea(ZPoint{position.x + width, position.y + GetRowRect(row).y1});
  submenu->chosenItem = nullptr;
  submenu->openSubmenu = nullptr;
  submenu->parentMenu = this;
  submenu->ownerBar = nullptr;
  submenu->OpenWindow();
  // The keyboard stays here until the user moves into the submenu.
  ActivateWindow();
}

void ZMenu::OnSelectionChanged(ZControlEventPayload*) { OpenItemSubMenu(GetCurrentIndex()); }

void ZMenu::OpenItemSubMenu(int32_t index) {
  const ZMenuItem* item = GetMenuItem(index);
  if (item == nullptr) return;
  OpenSubmenu(item->IsEnabled() ? item->GetSubmenu() : nullptr, index);
}

void ZMenu::ActivateCurrentItem() {
  const int32_t index = GetCurrentIndex();
  ZMenuItem* item = GetMenuItem(index);
  if (item == nullptr) return;
  if (item->GetSubmenu() != nullptr) {
    OpenSubmenu(item->IsEnabled() ? item->GetSubmenu() : nullptr, index);
    return;
  }
  if (!item->IsEnabled()) return;
  ZMenu& root = *RootMenu();
  root.chosenItem = item;
  item->activationEvent.Post(&ZEventQueue::Global(), ZMenuItemEventPayload{nullptr, item, nullptr});
  root.chosenCommand = item->GetCommandId();
  root.CloseChainBelow();
  FinishChain(root, kChosen);
}

void ZMenu::FinishChain(ZMenu& root, int32_t code) {
  if (root.ownerBar != nullptr) {
    ZInputEvent result = MakeResultEvent(root, code);
    root.ownerBar->SendEvent(result);
    return;
  }
  root.EndModal(code);
}

void ZMenu::CancelOnDeactivation(ZControl* activated) {
  ZMenu& root = *RootMenu();
  if (root.ownerBar != nullptr) return;  // the bar closes its own menus
  if (IsInChain(activated)) return;
  chosenCommand = -1;
  root.CloseChainBelow();
  FinishChain(root, kCancelled);
}

ZInputEvent ZMenu::MakeResultEvent(ZMenu& menu, int32_t code) {
  ZInputEvent event;
  event.type = ZInputEvent::kWindowActivated;
  event.target = &menu;
  event.active = reinterpret_cast<uintptr_t>(&menu);
  event.related = reinterpret_cast<ZWindowClient*>(static_cast<uintptr_t>(code));
  return event;
}

ZMenu* ZMenu::ResultMenu(const ZInputEvent& event) noexcept {
  return reinterpret_cast<ZMenu*>(event.active);
}

int32_t ZMenu::ResultCode(const ZInputEvent& event) noexcept {
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(event.related));
}
