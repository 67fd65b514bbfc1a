#include "gui/ZWindowOpenGL.h"

#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowClient.h"
#include "gui/ZWindowPainter.h"
#include "gui/ZWindowSystem.h"

void ZWindowOpenGL::SetRepaintAll(bool all) { window_.SetFullRepaint(all); }

void ZWindowClient::SetUpOpenGLDrawer(ZDrawerOpenGL& drawer) {
  ZNativeWindow* record = NativeRecord();
  if (record == nullptr) return;
  const std::atomic<int32_t>* enable = record->system.Settings().gpuEnable;
  const ZPoint size = PaintSize();
  drawer.Attach(record->glWindow, ZSize{size.x, size.y}, enable != nullptr && enable->load() != 2);
}

void ZControl::AttachOpenGLDrawer(ZDrawerOpenGL& drawer) {
  painter = std::make_unique<ZWindowPainter>(true);
  SetUpOpenGLDrawer(drawer);
}

void ZControl::AttachSoftwareDrawer() {
  painter = std::make_unique<ZWindowPainter>(true);
  SetFullRepaint(false);
}

void ZControl::SetFullRepaint(bool on) { SetFlag(ZControlFlag::FullRepaint, on); }

namespace {

// A window it owns, directly or through its owned windows, is shown, visible with its parents
// and not empty.
bool OwnsShownWindow(const ZControl& window, ZWindowSystem& system) {
  for (ZControl* owned : window.ownedWindows) {
    if (owned->NativeRecord() != nullptr && system.IsVisible(*owned) &&
        owned->IsVisibleInTree() && owned->size.x > 0 && owned->size.y > 0)
      return true;
    if (OwnsShownWindow(*owned, system)) return true;
  }
  return false;
}

}  // namespace

uint32_t ZControl::WindowShadeColor() {
  ZNativeWindow* record = NativeRecord();
  ZStyle* style = GetStyle();
  if (record == nullptr || style == nullptr) return 0;
  ZWindowSystem& system = record->system;
  const bool inactive =
      !HasFlag(ZControlFlag::ActiveWindow) &&
      (system.Settings().enablePluginKeyboardInput || !HasFlag(ZControlFlag::Embedded));
  if (!inactive && !OwnsShownWindow(*this, system)) return 0;
  return style->ForWindow(*this).GetOverlayColor();
}
