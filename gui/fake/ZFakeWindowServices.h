#pragma once

// ZFakeWindowServices: scripted window services. Tests (and off-screen rendering) queue native
// events, set the clock, the monitors and the cursor, and read back what the window system did:
// the frames it presented and the calls it made.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/WindowServices.h"

class ZFakeWindowServices final : public platform::WindowServices {
 public:
  struct Window {
    platform::NativeWindowSpec spec;
    platform::NativeRect rect;  // in the parent's coordinates (the screen's without a parent)
    platform::WindowHandle parent = 0;
    platform::WindowHandle owner = 0;
    std::string title;
    bool visible = false;
    bool minimized = false;
    bool foreign = false;  // a host's window, not made by CreateWindow
    std::string className;
    int32_t standardCursor = -1;
    platform::CursorHandle imageCursor = 0;
    std::optional<uint32_t> dpi;
    bool acceptsDrops = false;
  };
  // One presented update: the whole image as it was, and the rectangle of the window it was
  // copied to.
  struct Frame {
    platform::WindowHandle window;
    platform::NativeRect update;
    int32_t width;
    int32_t height;
    std::vector<uint32_t> pixels;
  };
  struct ForwardedKey {
    platform::WindowHandle to;
    platform::NativeEvent key;
  };

  ZFakeWindowServices();

  // --- script ---
  void SetNow(uint64_t ms) { now_ = ms; }
  void Advance(uint64_t ms) { now_ += ms; }
  void SetMonitors(std::vector<platform::NativeMonitor> monitors) { monitors_ = std::move(monitors); }
  void SetDpiAwareness(uint32_t awareness) { awareness_ = awareness; }
  void SetCursorScreenPos(int32_t x, int32_t y) { cursorX_ = x; cursorY_ = y; }
  void SetModifierState(uint8_t state) { modifiers_ = state; }
  // A window of the host, to parent an embedded window to.
  platform::WindowHandle AddForeignWindow(platform::NativeRect rect, platform::WindowHandle parent);
  void Queue(platform::NativeEvent event) { PostEvent(std::move(event)); }
  size_t PendingCount();

  // --- what happened ---
  Window& Get(platform::WindowHandle window) { return windows_.at(window); }
  bool Exists(platform::WindowHandle window) const { return windows_.count(window) != 0; }
  // Windows made by CreateWindow and not destroyed.
  size_t OwnWindowCount() const;
  size_t LiveCursorCount() const { return liveCursors_; }
  size_t LiveImageCount() const { return images_.size(); }
  const std::vector<Frame>& Frames() const { return frames_; }
  // Forgets the frames presented so far (long runs that only count them).
  void ClearFrames() { std::vector<Frame>().swap(frames_); }
  // Off: presented updates are dropped (benchmarks, where copies would be measured).
  void SetCaptureFrames(bool on) { captureFrames_ = on; }
  const std::vector<ForwardedKey>& ForwardedKeys() const { return forwarded_; }
  const std::vector<platform::NativeRect>& XorRects() const { return xorRects_; }
  // Calls in order, as short texts: "capture 4097 on", "warp 10,20", "activate 4097 focus",
  // "show 4097 at 10,20 300x120" (where on the screen, how large).
  const std::vector<std::string>& Calls() const { return calls_; }

  // --- platform::WindowServices ---
  const char* Name() const override { return "Scripted"; }
  uint64_t NowMs() override { return now_; }
  platform::WindowHandle CreateWindow(const platform::NativeWindowSpec& spec) override;
  void DestroyWindow(platform::WindowHandle window) override;
  void SetParent(platform::WindowHandle window, platform::WindowHandle parent) override;
  void SetOwner(platform::WindowHandle window, platform::WindowHandle owner) override;
  void SetTitle(platform::WindowHandle window, const std::string& utf8) override;
  void MoveResize(platform::WindowHandle window, int32_t x, int32_t y, int32_t width,
                  int32_t height, bool keepPosition) override;
  platform::NativeRect WindowRect(platform::WindowHandle window) override;
  void Show(platform::WindowHandle window) override;
  void Hide(platform::WindowHandle window) override;
  void Minimize(platform::WindowHandle window) override;
  void RestoreMinimized(platform::WindowHandle window) override;
  bool IsVisible(platform::WindowHandle window) override;
  bool IsMinimized(platform::WindowHandle window) override;
  void Activate(platform::WindowHandle window, bool takeFocus) override;
  platform::WindowHandle FocusWindow() override { return focus_; }
  platform::WindowHandle TopLevelAncestor(platform::WindowHandle window) override;
  platform::WindowHandle ParentWindow(platform::WindowHandle window) override;
  std::string WindowClassName(platform::WindowHandle window) override;
  void ForwardKey(platform::WindowHandle to, const platform::NativeEvent& key) override;
  bool NextEvent(platform::NativeEvent& event) override;
  // Never blocks: with nothing queued a limited wait moves the clock on, an unlimited one
  // throws ZException, since nothing could ever end it.
  void WaitForEvent(int32_t timeoutMs) override;
  void PostEvent(platform::NativeEvent event) override;
  void DropPendingMoves(platform::WindowHandle window) override;
  std::vector<int> EventFds() override { return {}; }
  platform::NativeImage CreateImage(int32_t width, int32_t height) override;
  void DestroyImage(platform::ImageHandle image) override { images_.erase(image); }
  void PresentImage(platform::WindowHandle window, platform::ImageHandle image,
                    const platform::NativeRect& from, int32_t x, int32_t y) override;
  void DrawXorRect(const platform::NativeRect& rect) override { xorRects_.push_back(rect); }
  std::vector<platform::NativeMonitor> Monitors() override { return monitors_; }
  uint32_t DpiAwareness() override { return awareness_; }
  std::optional<uint32_t> WindowDpi(platform::WindowHandle window) override;
  void SetCapture(platform::WindowHandle window, bool on) override;
  void TrackMouseLeave(platform::WindowHandle window) override;
  void CursorPos(int32_t& x, int32_t& y) override;
  void WarpCursor(int32_t x, int32_t y) override;
  void ClientToScreen(platform::WindowHandle window, int32_t& x, int32_t& y) override;
  void ScreenToClient(platform::WindowHandle window, int32_t& x, int32_t& y) override;
  uint8_t MouseAndModifierState() override { return modifiers_; }
  void SetStandardCursor(platform::WindowHandle window, int32_t kind) override;
  platform::CursorHandle CreateImageCursor(const uint32_t* pixels, int32_t width, int32_t height,
                                           int32_t hotX, int32_t hotY) override;
  void DestroyCursor(platform::CursorHandle cursor) override;
  void SetImageCursor(platform::WindowHandle window, platform::CursorHandle cursor) override;

  // The clipboard: an in-process store by format, which tests fill as another program would.
  // A step set to fail answers false with the error code as the thread's last error.
  enum class ClipboardStep { Open, Empty, Set };
  std::map<uint32_t, std::vector<uint8_t>>& ClipboardStore() { return clipboard_; }
  void FailClipboard(ClipboardStep step, int errorCode) { clipboardFailures_[step] = errorCode; }
  bool ClipboardOpen() const { return clipboardOpen_; }
  bool AcceptsDrops(platform::WindowHandle window) const { return windows_.at(window).acceptsDrops; }

  // The display OpenGL surfaces would be made on: none unless a test gives one, so that windows
  // of the fake paint with the software drawer.
  void SetNativeDisplay(void* display) { nativeDisplay_ = display; }
  void* NativeDisplay() override { return nativeDisplay_; }

  void SetAcceptsDrops(platform::WindowHandle window, bool on) override;
  // Records "dragout <window>" and keeps the files of the last drag offered.
  void StartDragOut(platform::WindowHandle window, const std::vector<std::string>& files) override;
  const std::vector<std::string>& DraggedOutFiles() const { return draggedOut_; }
  bool OpenClipboard() override;
  void CloseClipboard() override { clipboardOpen_ = false; }
  bool EmptyClipboard() override;
  bool SetClipboardData(uint32_t format, std::vector<uint8_t> block) override;
  platform::ClipboardRead GetClipboardData(uint32_t format, int64_t maxBytes,
                                           std::vector<uint8_t>& block) override;

  // The pixels of the last image cursor made.
  const std::vector<uint32_t>& LastCursorPixels() const { return lastCursorPixels_; }

 private:
  void Record(std::string call) { calls_.push_back(std::move(call)); }
  // The window's client origin on the screen.
  void Origin(platform::WindowHandle window, int32_t& x, int32_t& y);

  uint64_t now_ = 1000;
  uint32_t awareness_ = 2;
  std::vector<platform::NativeMonitor> monitors_;
  std::map<platform::WindowHandle, Window> windows_;
  platform::WindowHandle nextHandle_ = 0x1000;
  platform::WindowHandle focus_ = 0;
  std::mutex queueLock_;
  std::deque<platform::NativeEvent> queue_;
  int32_t cursorX_ = 0;
  int32_t cursorY_ = 0;
  uint8_t modifiers_ = 0;
  size_t liveCursors_ = 0;
  platform::CursorHandle nextCursor_ = 1;
  std::vector<uint32_t> lastCursorPixels_;
  struct Image {
    int32_t width;
    int32_t height;
    std::vector<uint32_t> pixels;
  };
  std::map<platform::ImageHandle, Image> images_;
  platform::ImageHandle nextImage_ = 1;
  std::vector<Frame> frames_;
  bool captureFrames_ = true;
  std::vector<ForwardedKey> forwarded_;
  std::vector<platform::NativeRect> xorRects_;
  std::vector<std::string> calls_;
  std::map<uint32_t, std::vector<uint8_t>> clipboard_;
  void* nativeDisplay_ = nullptr;
  std::map<ClipboardStep, int> clipboardFailures_;
  bool clipboardOpen_ = false;
  std::vector<std::string> draggedOut_;

  bool Fails(ClipboardStep step);
};
