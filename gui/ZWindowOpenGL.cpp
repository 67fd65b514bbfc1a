#include "gui/ZWindowOpenGL.h"

#include "gui/ZControl.h"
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

void ZControl::SetFullRepaint(bool on) { SetFlag(ZControlFlag::FullRepaint, on); }
