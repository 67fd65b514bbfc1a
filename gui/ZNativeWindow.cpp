#include "gui/ZNativeWindow.h"

#include "gui/ZWindowSystem.h"

ZNativeWindow::ZNativeWindow(ZWindowSystem& system_, ZWindowClient& window_, bool embedded_,
                             double scale)
    : system(system_), window(window_), scaleFactor(scale), embedded(embedded_) {
  touchPointers.fill(-1);
}

ZNativeWindow::~ZNativeWindow() { system.ReleaseNative(*this); }
