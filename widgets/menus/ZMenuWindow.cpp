#include "widgets/menus/ZMenuWindow.h"

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"

namespace {
ZWindowSystem* SystemFor(const ZControl& menu) {
  if (ZNativeWindow* record = menu.NativeRecord()) return &record->system;
  ZWindows* gui = ZWindows::Instance();
  return gui != nullptr && gui->HasWindowSystem() ? &gui->System() : nullptr;
}
}  // namespace

namespace ZMenuWindow {

ZRect WorkArea(ZControl& menu, const ZPoint* point) {
  ZWindowSystem* system = SystemFor(menu);
  ZRect area;
  if (system == nullptr) return area;
  if (menu.NativeRecord() != nullptr && point == nullptr) {
    system->GetWorkArea(area, menu);
  } else {
    system->GetWorkAreaAt(area, point);
  }
  return area;
}

void MoveToPointInWorkArea(ZControl& menu, ZPoint screenPoint) {
  const ZRect area = WorkArea(menu, &screenPoint);
  const ZPoint extent = menu.OccupiedSize();
  ZPoint at = screenPoint;
  if (!area.IsEmpty()) {
    at.x = std::max(std::min(at.x, area.x2 - extent.x + 1), area.x1);
    at.y = std::max(std::min(at.y, area.y2 - extent.y + 1), area.y1);
  }
  menu.position = at;
  if (ZNativeWindow* record = menu.NativeRecord()) record->system.SetPosition(menu, at);
}

void LayOut(ZControl& menu) {
  menu.UpdateLayout();
  menu.size = menu.minimalSize;
  menu.SetFlag(ZControlFlag::WindowLaidOut, true);
  menu.UpdatePlacementTree();
  if (menu.NativeRecord() != nullptr) menu.UpdateNativeWindowSize();
}

void Open(ZControl& menu, bool grab) {
  ZWindowSystem* system = SystemFor(menu);
  if (system == nullptr) return;
  if (menu.NativeRecord() == nullptr) {
    system->CreateNativeWindow(menu, menu.titleText, false, menu.position, menu.OccupiedSize(),
                               false, true);
    if (menu.ownerWindow != nullptr && menu.ownerWindow->NativeRecord() != nullptr) {
      system->SetOwner(menu, menu.ownerWindow, false);
    }
  }
  if (menu.NativeRecord() == nullptr) return;
  menu.SetFlag(ZControlFlag::Visible, true);
  system->ShowNormal(menu);
  if (grab) system->SetCapture(menu, true);
  menu.Invalidate();
}

void Grab(ZControl& menu) {
  ZNativeWindow* record = menu.NativeRecord();
  if (record != nullptr && record->system.IsVisible(menu)) record->system.SetCapture(menu, true);
}

void Close(ZControl& menu) {
  if (ZNativeWindow* record = menu.NativeRecord()) record->system.SetCapture(menu, false);
  menu.HideWindow();
}

void EndModal(ZControl& menu, int32_t result) {
  if (ZNativeWindow* record = menu.NativeRecord()) {
    record->system.PostEndModal(menu, result);
  } else if (menu.modalResult == 0) {
    menu.modalResult = result;
  }
}

ZPoint CursorScreenPosition(const ZControl& menu) {
  ZPoint point;
  if (ZWindowSystem* system = SystemFor(menu)) system->GetCursorPos(point);
  return point;
}

ZPoint ToScreen(const ZControl& menu, ZPoint point) {
  return {menu.position.x + point.x, menu.position.y + point.y};
}

}  // namespace ZMenuWindow
