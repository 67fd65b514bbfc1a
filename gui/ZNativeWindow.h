#pragma once

// ZNativeWindow: the window system's record of one native window, held in its window's extension
// slot. Destroying the record destroys the native window.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "draw/ZBitmap.h"
#include "draw/gl/ZDrawerOpenGL.h"
#include "gui/ZControlExtensions.h"
#include "gui/ZCursorImage.h"
#include "gui/ZGeometry.h"
#include "gui/ZWindowDrawer.h"
#include "gui/ZWindowOpenGL.h"
#include "platform/WindowServices.h"

class ZWindowClient;
class ZWindowSystem;

class ZNativeWindow final : public ZExtensionObject {
 public:
  static constexpr int32_t kTouchSlots = 15;

  ZNativeWindow(ZWindowSystem& system, ZWindowClient& window, bool embedded, double scale);
  ZNativeWindow(const ZNativeWindow&) = delete;
  ZNativeWindow& operator=(const ZNativeWindow&) = delete;
  ~ZNativeWindow() override;

  ZWindowSystem& system;
  ZWindowClient& window;
  // 32-bit pixels in a system bitmap the window system presents.
  ZBitmap backBuffer;
  // The software drawer over the back buffer.
  ZWindowDrawer drawer{&backBuffer};
  // The OpenGL drawer, painting while it has a context; its style services answer through the
  // back-buffer drawer.
  ZDrawerOpenGL glDrawer{&drawer};
  ZWindowOpenGL glWindow{window};
  platform::WindowHandle handle = 0;
  platform::WindowHandle hostParent = 0;
  double scaleFactor;
  // The window rectangle before Maximize.
  ZRect rememberedRect;
  bool maximized = false;
  // The number of the modal run of this window that is going on (0: none); an end request
  // carries it, so a request left over from an ended run cannot end the next one.
  std::atomic<int64_t> modalRun{0};
  const bool embedded;
  // Pointers down on the window (-1 free) and the control each went down on.
  std::array<int64_t, kTouchSlots> touchPointers;
  std::array<ZWindowClient*, kTouchSlots> touchTargets{};
  ZPoint lastDownPoint;
  uint64_t lastDownTime = 0;
  bool lastDownSet = false;  // cleared once a tap was used up
  int64_t lastDownPointer = -1;
  bool twoFingerClick = false;
  // Mouse buttons pressed on the window and not released yet (bit 1 << button). While one is
  // held, the focus and crossing changes that the press sets off (a window manager focusing
  // the host's frame under an embedded editor) do not end what the press started.
  uint8_t heldButtons = 0;
  // Held back while a button was held: a focus loss (with the window that took the focus) and
  // the pointer leaving the window; both are settled when the last button goes up.
  bool focusLostWhileHeld = false;
  platform::WindowHandle focusTakerWhileHeld = 0;
  bool leftWhileHeld = false;
  // Area waiting for its paint.
  ZRect invalid;
  // The timer that re-reads the scale of an embedded window; 0 none.
  int32_t scaleTimer = 0;
  // A cursor that found no free slot in its image: used uncached, freed when replaced.
  std::unique_ptr<ZSystemCursor> uncachedCursor;
};
