#include "gui/ZWindowPainter.h"

#include "gui/ZControl.h"
#include "gui/ZControlDrawer.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowSystem.h"

namespace {

// By the corners alone, so an empty rectangle between the corners counts as held.
bool Contains(const ZRect& outer, const ZRect& inner) noexcept {
  return outer.x1 <= inner.x1 && outer.y1 <= inner.y1 && outer.x2 >= inner.x2 &&
         outer.y2 >= inner.y2;
}

// An empty rectangle leaves the area's rectangle as it is but still marks it dirty.
void Unite(ZDirtyArea& area, const ZRect& rect) noexcept {
  area.dirtyRect = area.dirtyRect.Union(rect);
  area.dirty = 1;
}

}  // namespace

bool ZWindowPainter::AddDirtyRect(ZControl& control, const ZRect& rect) {
  if (Contains(control.dirtyArea.dirtyRect, rect)) return false;
  Unite(control.dirtyArea, rect);
  if (forward && control.window != nullptr) {
    ZControl& window = *control.window;
    const ZPoint at = control.windowPosition;
    const ZRect moved =
        ZRect{rect.x1 + at.x, rect.y1 + at.y, rect.x2 + at.x, rect.y2 + at.y}.Intersect(
            window.visibleRect);
    if (!Contains(window.dirtyArea.dirtyRect, moved)) Unite(window.dirtyArea, moved);
  }
  return true;
}

std::unique_ptr<ZControlDrawer> ZWindowPainter::CreateMeasureDrawer(ZControl& control) {
  return ZControlDrawer::ForMeasuring(control);
}

std::unique_ptr<ZControlDrawer> ZWindowPainter::CreateControlDrawer(ZControl& control) {
  ZNativeWindow* record = control.window != nullptr ? control.window->NativeRecord() : nullptr;
  ZDrawer* windowDrawer = record != nullptr ? record->system.GetDrawer(*control.window) : nullptr;
  if (windowDrawer == nullptr) return nullptr;
  return std::make_unique<ZControlDrawer>(*windowDrawer, control);
}

void ZWindowPainter::PaintControl(ZControl& control, const ZRect& rect) {
  if (control.controlType == ZControl::kEmpty) return;
  std::unique_ptr<ZControlDrawer> drawer = CreateControlDrawer(control);
  if (drawer == nullptr) return;
  drawer->SetClipRect(rect);
  if (drawer->GetClipRect().IsEmpty()) return;
  if (control.PaintStyleBackground(*drawer) && !control.IsCollapsed()) control.Paint(*drawer);
}
