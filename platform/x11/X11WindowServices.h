#pragma once

// Window services on an X11 display: windows, input, XShm presentation with an XPutImage
// fallback, Xcursor cursors, RandR monitors and work areas, the CLIPBOARD selection, and files
// dropped from and dragged to other programs (XDND). Code outside platform/x11 sees only
// this header, which holds no X11 type.
//
// Threads: [main thread] everything on the GUI thread, except PostEvent, which wakes that
// thread's wait through an eventfd. No other thread calls Xlib.

#include <memory>

#include "platform/WindowServices.h"

namespace platform::x11 {

class X11WindowServices final : public WindowServices {
 public:
  // The process's connection to the display named by DISPLAY, made on first use; null when no
  // display can be opened.
  static std::shared_ptr<X11WindowServices> Shared();
  // A connection of its own to the named display (null: DISPLAY); null when it cannot be opened.
  static std::unique_ptr<X11WindowServices> Open(const char* displayName);

  ~X11WindowServices() override;
  X11WindowServices(const X11WindowServices&) = delete;
  X11WindowServices& operator=(const X11WindowServices&) = delete;

  // Whether new images are made in shared memory; false once MIT-SHM was missing or failed.
  // Turning it off makes later images plain memory, presented with XPutImage.
  bool UsesSharedMemory() const;
  // Whether touch points arrive as touches (XInput 2.2) rather than as emulated pointer events.
  bool UsesTouchInput() const;
  void SetSharedMemory(bool on);
  // Images made in shared memory and not destroyed.
  int32_t SharedImageCount() const;
  // Makes every request so far reach the server.
  void Sync();
  // How long a paste (or a dropped file list) waits for each answer of the other program, and
  // how long a drop of ours waits for the target's answer.
  void SetSelectionTimeout(int32_t ms);

  const char* Name() const override { return "X11"; }
  uint64_t NowMs() override;
  WindowHandle CreateWindow(const NativeWindowSpec& spec) override;
  void DestroyWindow(WindowHandle window) override;
  void SetParent(WindowHandle window, WindowHandle parent) override;
  void SetOwner(WindowHandle window, WindowHandle owner) override;
  void SetTitle(WindowHandle window, const std::string& utf8) override;
  void MoveResize(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height,
                  bool keepPosition) override;
  NativeRect WindowRect(WindowHandle window) override;
  void Show(WindowHandle window) override;
  void Hide(WindowHandle window) override;
  void Minimize(WindowHandle window) override;
  void RestoreMinimized(WindowHandle window) override;
  bool IsVisible(WindowHandle window) override;
  bool IsMinimized(WindowHandle window) override;
  void Activate(WindowHandle window, bool takeFocus) override;
  WindowHandle FocusWindow() override;
  WindowHandle TopLevelAncestor(WindowHandle window) override;
  WindowHandle ParentWindow(WindowHandle window) override;
  std::string WindowClassName(WindowHandle window) override;
  void ForwardKey(WindowHandle to, const NativeEvent& key) override;
  bool NextEvent(NativeEvent& event) override;
  void WaitForEvent(int32_t timeoutMs) override;
  void PostEvent(NativeEvent event) override;
  void DropPendingMoves(WindowHandle window) override;
  std::vector<int> EventFds() override;
  NativeImage CreateImage(int32_t width, int32_t height) override;
  void DestroyImage(ImageHandle image) override;
  void PresentImage(WindowHandle window, ImageHandle image, const NativeRect& from, int32_t x,
                    int32_t y) override;
  void DrawXorRect(const NativeRect& rect) override;
  std::vector<NativeMonitor> Monitors() override;
  uint32_t DpiAwareness() override { return 2; }
  std::optional<uint32_t> WindowDpi(WindowHandle /*window*/) override { return std::nullopt; }
  void SetCapture(WindowHandle window, bool on) override;
  void TrackMouseLeave(WindowHandle /*window*/) override {}
  void CursorPos(int32_t& x, int32_t& y) override;
  void WarpCursor(int32_t x, int32_t y) override;
  void ClientToScreen(WindowHandle window, int32_t& x, int32_t& y) override;
  void ScreenToClient(WindowHandle window, int32_t& x, int32_t& y) override;
  uint8_t MouseAndModifierState() override;
  void SetStandardCursor(WindowHandle window, int32_t kind) override;
  CursorHandle CreateImageCursor(const uint32_t* pixels, int32_t width, int32_t height,
                                 int32_t hotX, int32_t hotY) override;
  void DestroyCursor(CursorHandle cursor) override;
  void SetImageCursor(WindowHandle window, CursorHandle cursor) override;
  void SetAcceptsDrops(WindowHandle window, bool on) override;
  // X11DragOut.cpp
  void StartDragOut(WindowHandle window, const std::vector<std::string>& files) override;
  bool OpenClipboard() override;
  void CloseClipboard() override;
  bool EmptyClipboard() override;
  bool SetClipboardData(uint32_t format, std::vector<uint8_t> block) override;
  ClipboardRead GetClipboardData(uint32_t format, int64_t maxBytes,
                                 std::vector<uint8_t>& block) override;
  // X11OpenGL.cpp
  void* NativeDisplay() override;

  struct Impl;

 private:
  explicit X11WindowServices(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::x11
