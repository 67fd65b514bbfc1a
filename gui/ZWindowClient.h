#pragma once

// ZWindowClient: what the window system asks of the control that is a window, and of the controls
// it routes touch input to. The control base implements it.
//
// Threads: [main thread] every operation, on the GUI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "gui/ZGeometry.h"
#include "gui/ZInputEvent.h"

class ZBitmap;
class ZDrawerOpenGL;
class ZNativeWindow;

class ZWindowClient {
 public:
  // The window flags the window system reads.
  enum Flag : uint32_t {
    kActiveWindow = 1u << 0,
    // Created embedded in a host window: the host may keep the keyboard.
    kInactiveMouseInput = 1u << 1,
    kActivateOnClick = 1u << 2,
    kModalWindow = 1u << 3,
    kCloseOnDeactivate = 1u << 4,
    kResizableX = 1u << 5,
    kResizableY = 1u << 6,
    kAcceptsDroppedFiles = 1u << 7,
    // A popup of this control is open: a click on it does not activate the window.
    kPopupOpen = 1u << 8,
  };
  static constexpr int32_t kNoMaximalSize = 2147483647;

  ZWindowClient() = default;
  ZWindowClient(const ZWindowClient&) = delete;
  ZWindowClient& operator=(const ZWindowClient&) = delete;
  virtual ~ZWindowClient() = default;

  // The window's native record, or null. Destroying the record frees the window's native side;
  // setting a record (or null) destroys the one held before.
  virtual ZNativeWindow* NativeRecord() const = 0;
  virtual void SetNativeRecord(std::unique_ptr<ZNativeWindow> record) = 0;

  virtual uint32_t WindowFlags() const = 0;
  virtual ZPoint Position() const = 0;
  virtual void SetPositionField(ZPoint position) = 0;
  // The size the window paints at (a collapsed window's collapsed size).
  virtual ZPoint PaintSize() const = 0;
  virtual ZPoint MinimalSize() const = 0;
  // kNoMaximalSize on an axis without an upper bound.
  virtual ZPoint MaximalSize() const = 0;
  virtual ZString TitleText() const = 0;
  virtual int32_t ModalResult() const = 0;
  virtual void SetModalResult(int32_t result) = 0;
  // Horizontal zoom of the window's style; touch distances scale with it.
  virtual double StyleZoomX() const = 0;

  // The window's event dispatch: non-zero when handled.
  virtual int32_t RouteEvent(ZInputEvent& event) = 0;
  // The deepest visible control at a client point, or null.
  virtual ZWindowClient* FindDeepestChildAt(ZPoint point) = 0;
  // Delivers a touch event straight to this control; when it does not handle it and
  // passToWindow is set, its window routes the event. Non-zero when handled.
  virtual int32_t DeliverEvent(ZInputEvent& event, bool passToWindow) = 0;
  virtual void UpdateCursor() = 0;
  virtual void ReleaseHover() = 0;
  virtual void ReleaseHoverTree() = 0;
  virtual void ActivateWindow() = 0;
  virtual void Close() = 0;
  // The user asked to close the window (its close button): the window may refuse.
  virtual void OnCloseButton() { Close(); }
  // False while another window holds the input modally.
  virtual bool IsInputAllowed() const = 0;
  // False while the window's messages go to the system's default handling unseen (another
  // window is being captured).
  virtual bool HandlesMessages() const { return true; }
  // True when the files were taken.
  virtual bool DeliverDroppedFiles(const std::vector<ZString>& files) = 0;
  virtual void ResizeTo(int32_t width, int32_t height) = 0;
  // The window's size follows a new scale factor.
  virtual void RescaleWindow(double oldScale, double newScale) = 0;
  // Marks the whole window dirty (its back buffer is new).
  virtual void InvalidateAll() = 0;
  // Paints the dirty controls into the back buffer.
  virtual void PerformPaintDispatch(ZBitmap& buffer) = 0;

  // The window paints through drawer from now on (its context was just made): the control base
  // renews its painter first; then SetUpOpenGLDrawer.
  virtual void AttachOpenGLDrawer(ZDrawerOpenGL& drawer) { SetUpOpenGLDrawer(drawer); }
  // The OpenGL set-up of the window's drawer (ZWindowOpenGL.cpp).
  void SetUpOpenGLDrawer(ZDrawerOpenGL& drawer);
  // Full-repaint mode: every paint repaints the whole window.
  virtual void SetFullRepaint(bool /*on*/) {}
  // Back to the software drawer after the OpenGL one: a fresh painter, dirty-rectangle mode.
  virtual void AttachSoftwareDrawer() {}
  // The colour an OpenGL frame is shaded with at its end; alpha 0: no shade.
  virtual uint32_t WindowShadeColor() { return 0; }
};
