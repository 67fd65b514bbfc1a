#include "widgets/menus/ZMenu.h"

#include <algorithm>

#include "draw/ZAlphaMask.h"
#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZButtonBase.h"
#include "gui/ZDescriptionReader.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/layouts/ZLineLayout.h"
#include "gui/layouts/ZOccupyBorderLayout.h"
#include "io/ZXMLItem.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/lists/ZListKeys.h"
#include "widgets/values/ZStdIcons.h"
#include "widgets/menus/ZMenuBar.h"

namespace {
bool Inside(ZPoint point, ZPoint origin, ZPoint extent) noexcept {
  return point.x >= origin.x && point.y >= origin.y && point.x < origin.x + extent.x &&
         point.y < origin.y + extent.y;
}
}  // namespace

ZMenu::ZMenu(ZControl* owner, const ZString& id)
    : ZListBox(owner != nullptr ? owner->GuiRoot() : nullptr, id, new ZListItemArray(true), true) {
  controlType = kMenu;  // set first: the window of a menu is a popup
  // Separators and other disabled rows are never current.
  options = kOwnsModel | kSkipDisabled | kSelectOnMove;
  WriteCurrent(-1);  // no row until the mouse or a key chooses one
  minVisibleRows = 0;
  minClientSize.x = 100;
  vScrollBar->SetFlag(ZControlFlag::Visible, false);
  InitAsWindow(owner, ZString(), false, {0, 0}, {1, 1}, false);
  SetFlag(ZControlFlag::MoveToScreenCenter, false);
  SetFlag(ZControlFlag::AutoSaveState, false);
  SetFlag(ZControlFlag::ActivateOnClick, true);
  SetFlag(ZControlFlag::CloseOnDeactivate, true);
  // Exactly as large as its items, also after items went.
  SetFlag(ZControlFlag::WidthFollowsMinimum, true);
  SetFlag(ZControlFlag::HeightFollowsMinimum, true);
  captionType = 0;
  changedEvent.AddListener(this, &ZMenu::OnSelectionChanged);
  closeButton = new ZButton(this, ZString("Close"), ZButton::kClose);  // a child
  closeButton->SetButtonLook(false);
  closeButton->SetFlag(ZControlFlag::TabStop, false);  // the keys stay with the items
  auto* bottom = new ZSideLayout(*this, ZSideLayout::kBottom);  // registers itself in layouts
  bottom->AddControl(*closeButton);
  new ZOccupyBorderLayout(*this, 0, 0, 0, 8);  // likewise
}

ZMenu::~ZMenu() {
  // A chain never keeps a link to a destroyed menu.
  if (parentMenu != nullptr && parentMenu->openSubmenu == this) parentMenu->openSubmenu = nullptr;
  if (openSubmenu != nullptr && openSubmenu->parentMenu == this) openSubmenu->parentMenu = nullptr;
}

ZMenuItem& ZMenu::AddItem(const ZCaptionRef& caption, int32_t command) {
  return AddItem(std::make_unique<ZMenuItem>(caption, command));
}

ZMenuItem& ZMenu::AddItem(std::unique_ptr<ZMenuItem> item) {
  ZMenuItem& added = *item;
  static_cast<ZListItemArray*>(GetModel())->Append(item.release());  // the array the menu made
  return added;
}

void ZMenu::LoadFromDescription(ZXMLItem& node) {
  ZListBox::LoadFromDescription(node);
  static const ZString kItem("item");
  for (ZXMLItem* sub = node.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    if (!(sub->GetName() == kItem)) continue;
    ZDescriptionReader in(*sub);
    ZString text;
    in.Text("text", text);
    int32_t icon = -1;
    ZString iconName;
    if (in.Text("icon", iconName)) icon = std::max(ZStdIcons::FindByName(iconName), 0);
    int32_t command = 0;
    in.Int("id", command);
    ZMenuItem& item = AddItem(ZMenuItem::InitText(text, icon, command, false));
    if (sub->FindSubItem(kItem) == nullptr) continue;
    std::unique_ptr<ZMenu> submenu = MakeSubmenu();
    submenu->CopySettingsFrom(*this);
    submenu->LoadFromDescription(*sub);
    item.SetSubmenu(submenu.release(), true);
  }
}

std::unique_ptr<ZMenu> ZMenu::MakeSubmenu() { return std::make_unique<ZMenu>(this, id); }

void ZMenu::CopySettingsFrom(const ZMenu& other) {
  listFlags = other.listFlags;
  checkWidth = other.checkWidth;
  checkMargin = other.checkMargin;
  minVisibleRows = other.minVisibleRows;
  itemHeight = other.itemHeight;
  options = other.options;
  columns = other.columns;
  dragText = other.dragText;
  ownStyle = other.ownStyle;
  arrowGap = other.arrowGap;
}

int32_t ZMenu::ArrowWidth() {
  ZStyle* style = GetStyle();
  ZAlphaMask* arrow = style != nullptr ? style->GetStdAlphaMask(kRightArrowMask, this, 0) : nullptr;
  return arrow != nullptr ? arrow->Size().width : 0;
}

int32_t ZMenu::ArrowColumnWidth() {
  hasSubmenuArrows = false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetMenuItem(i)->GetSubmenu() != nullptr) hasSubmenuArrows = true;
  }
  int32_t m = hasSubmenuArrows ? arrowGap + ArrowWidth() : 0;
  if (HasItemChecks()) m += checkWidth + 2 * checkMargin;
  return m;
}

ZPoint ZMenu::GetMinimalClientSize() {
  const ZPoint base = ZListBox::GetMinimalClientSize();
  const int32_t count = GetCount();
  if (GetModel() == nullptr) return base;
  ZRect area;  // the menu is a window from its construction on
  if (ZNativeWindow* record = NativeRecord()) record->system.GetWorkArea(area, *this);
  const int32_t W = area.Width();
  const int32_t H = area.Height();
  ZDrawerToZBitmap drawer(nullptr, GetPaintStyle(), this, static_cast<uint8_t>(GetPaintState()));

  const int32_t m = ArrowColumnWidth();

  UpdateLayoutValues();
  const int32_t R = rowHeight;
  ZStyle* style = GetStyle();
  const int32_t D = style != nullptr ? style->GetMetric(ZStyle::kDefaultListBoxItemHeight) : 0;
  int32_t cw = m + 1;
  int32_t f = R - 2;
  for (int32_t i = 0; i < count; ++i) {
    const ZCaptionRef caption = GetMenuItem(i)->GetCaption();
    if (caption.IsEmpty()) continue;
    const int32_t w = ZCaption::MeasureWidth(caption, drawer, f) + m;
    if (w > W) {
      // Too wide for the screen: the widths come from the wrapped measure below.
      f = 1;
      cw = 1;
      break;
    }
    cw = std::max(cw, w);
  }
  for (int32_t i = 0; i < count; ++i) {
    const ZCaptionRef caption = GetMenuItem(i)->GetCaption();
    if (caption.IsEmpty()) continue;
    int32_t used = 0;
    const int32_t h = ZCaption::MeasureHeight(caption, drawer, W - m, &used);
    cw = std::max(cw, used + m);
    f = std::max(f, h);
  }
  const int32_t d = std::max({f + 2, D, R});
  itemHeight = d;
  listFlags |= kItemHeightFixed;
  UpdateRowHeight();

  const int32_t rowsPerColumn = std::max(H / d, 1);
  int32_t n = (count + rowsPerColumn - 1) / rowsPerColumn;
  n = std::max(n, columns);
  n = std::min(n, W / (cw + 4));
  n = std::max(n, 1);
  columns = n;
  const ZPoint own{n * (cw + 4), d * ((count + n - 1) / n)};
  return {std::max(base.x, own.x), std::max(base.y, own.y)};
}

void ZMenu::Actualise() {
  const bool none = GetCurrentIndex() < 0;
  ZListBox::Actualise();
  if (none) WriteCurrent(-1);
}

int32_t ZMenu::GetCursorAt(ZPoint point, ZCursorImage**) {
  const bool inside = point.x >= clientRect.x1 && point.x <= clientRect.x2;
  return inside && IndexAt(point) >= 0 ? ZListCursors::kHand : ZListCursors::kNotAllowed;
}

void ZMenu::PrepareRun() {
  const ZPoint at = GetCursorScreenPosition();
  MoveToPointInWorkArea(at);
  UpdateLayout();
  MoveToPointInWorkArea(at);
  chosenItem = nullptr;
  openSubmenu = nullptr;
  parentMenu = nullptr;
  ownerBar = nullptr;
  chosenCommand = -1;
  modalResult = 0;
}

int32_t ZMenu::ShowModal() {
  PrepareRun();
  ZControl::ShowModal();
  return chosenCommand == -1 ? kCancelled : kChosen;
}

bool ZMenu::ShowWindow() {
  PrepareRun();
  return ZControl::ShowWindow();
}

void ZMenu::PaintItemCaption(ZDrawer& drawer, const ZCaptionRef& caption, const ZRect& itemRect,
                             uint8_t state, int32_t index) {
  ZRect rect = itemRect;
  if (hasSubmenuArrows) {
    const int32_t g = arrowGap + ArrowWidth();
    ZStyle* style = GetStyle();
    ZAlphaMask* arrow = style != nullptr ? style->GetStdAlphaMask(kRightArrowMask, this, state)
                                         : nullptr;
    const ZMenuItem* item = GetMenuItem(index);
    if (arrow != nullptr && item != nullptr && item->GetSubmenu() != nullptr) {
      const uint32_t tint = GetColor(1);
      const ZSize extent = arrow->Size();
      drawer.AlphaMaskAligned(ZRect{rect.x2 - g + 1, rect.y1, rect.x2, rect.y2}, *arrow,
                              ZRect{0, 0, extent.width - 1, extent.height - 1}, 0, tint,
                              ZBlendModes::AlphaBlend, ZSize{-1, 0});
    }
    rect.x2 -= g;
  }
  ZListBox::PaintItemCaption(drawer, caption, rect, state, index);
}

int32_t ZMenu::OnItemMouse(ZInputEvent& event) {
  const int32_t handled = ZListBox::OnItemMouse(event);
  if (event.type != ZInputEvent::kLeftUp) return handled;
  // A release over a separator (never current) chooses nothing, not the row current before.
  const ZPoint point{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  const int32_t row = IndexAt(point);
  if (row >= 0 && row == GetCurrentIndex()) ActivateCurrentItem();
  return 1;
}

int32_t ZMenu::OnEvent(ZInputEvent& event) {

  using namespace ZListKeys;
  switch (event.type) {
    case ZInputEvent::kKeyDown:
      return OnKeyDown(event);
    case ZInputEvent::kKeyUp:
      if (event.keyCode == kEnter || event.keyCode == kEscape || event.keyCode == kSpace ||
          event.keyCode == kLeft || event.keyCode == kRight) {
        return 1;
      }
      break;
    case ZInputEvent::kLeftDown:
    case ZInputEvent::kLeftUp:
    case ZInputEvent::kMouseMove:
      // The pointer held by the menu still clicks its "Close" button.
      if (closeButton != nullptr && closeButton->IsVisibleInTree() &&
          Inside(event.point, closeButton->windowPosition, closeButton->size)) {
        return closeButton->DeliverEvent(event, false);
      }
      if (event.point.x < 0 || event.point.y < 0 || event.point.x >= size.x ||
          event.point.y >= size.y) {
        return OnPointerOutside(event);
      }
      break;
    case ZInputEvent::kWindowActivated:
      // The active menu of a stand-alone chain holds the pointer, so that a press outside
      // reaches the chain.
      if (event.target == this && GrabsPointer() && IsOnScreen()) CaptureMouse();
      break;
    case ZInputEvent::kActivationChanged:
      if (event.active == 0 && modalResult == 0 && HasFlag(ZControlFlag::CloseOnDeactivate)) {
        CancelOnDeactivation(dynamic_cast<ZControl*>(event.related));
        return 1;
      }
      break;
    default:
      break;
  }
  return ZListBox::OnEvent(event);
}

int32_t ZMenu::OnPointerOutside(ZInputEvent& event) {
  // While the pointer is grabbed the menu hears the mouse everywhere: over another menu of the
  // chain the event goes there; a press anywhere else ends the chain.
  const ZPoint screen{position.x + event.point.x, position.y + event.point.y};
  for (ZMenu* m = RootMenu(); m != nullptr; m = m->openSubmenu) {
    if (m != this && screen.x >= m->position.x && screen.y >= m->position.y &&
        screen.x < m->position.x + m->size.x && screen.y < m->position.y + m->size.y) {
      return SendEventTo(*m, event);
    }
  }
  if (event.type != ZInputEvent::kLeftDown) return 1;
  ZMenu& root = *RootMenu();
  if (root.ownerBar != nullptr) {
    root.CloseChainBelow();
    FinishChain(root, kCancelled);
  } else {
    CancelOnDeactivation(nullptr);
  }
  return 1;
}

int32_t ZMenu::OnKeyDown(ZInputEvent& event) {
  using namespace ZListKeys;
  ZMenuItem* current = GetMenuItem(GetCurrentIndex());
  switch (event.keyCode) {
    case kEnter:
    case kSpace:
      ActivateCurrentItem();
      return 1;
    case kEscape: {
      chosenCommand = -1;
      ZMenu& top = *RootMenu();
      top.CloseChainBelow();
      FinishChain(top, kCancelled);
      return 1;
    }
    case kLeft:
      if (parentMenu != nullptr) {
        // Closed first: hiding a menu lets the pointer go, and the parent takes it back.
        ZMenu& parent = *parentMenu;
        parent.CloseChainBelow();
        parent.ActivateWindow();
      } else if (ownerBar != nullptr) {
        SendEventTo(*ownerBar, event);
      }
      return 1;
    case kRight:
      if (current != nullptr && current->GetSubmenu() != nullptr) {
        OpenItemSubMenu(GetCurrentIndex());
        if (openSubmenu != nullptr) openSubmenu->ActivateWindow();
      } else if (parentMenu == nullptr && ownerBar != nullptr) {
        SendEventTo(*ownerBar, event);
      }
      return 1;
    default:
      return ZListBox::OnEvent(event);
  }
}
