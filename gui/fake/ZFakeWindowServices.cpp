#include "gui/fake/ZFakeWindowServices.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "core/ZException.h"
#include "platform/SystemError.h"

using platform::NativeEvent;
using platform::NativeRect;
using platform::WindowHandle;

ZFakeWindowServices::ZFakeWindowServices() {
  monitors_.push_back({{0, 0, 1919, 1079}, {0, 0, 1919, 1039}, 96});
}

WindowHandle ZFakeWindowServices::AddForeignWindow(NativeRect rect, WindowHandle parent) {
  Window w;
  w.rect = rect;
  w.parent = parent;
  w.visible = true;
  w.foreign = true;
  windows_[nextHandle_] = w;
  return nextHandle_++;
}

size_t ZFakeWindowServices::PendingCount() {
  std::lock_guard<std::mutex> hold(queueLock_);
  return queue_.size();
}

size_t ZFakeWindowServices::OwnWindowCount() const {
  return size_t(std::count_if(windows_.begin(), windows_.end(),
                              [](const auto& w) { return !w.second.foreign; }));
}

WindowHandle ZFakeWindowServices::CreateWindow(const platform::NativeWindowSpec& spec) {
  Window w;
  w.spec = spec;
  w.rect = {spec.x, spec.y, spec.x + spec.width - 1, spec.y + spec.height - 1};
  w.title = spec.title;
  windows_[nextHandle_] = w;
  return nextHandle_++;
}

void ZFakeWindowServices::DestroyWindow(WindowHandle window) {
  windows_.erase(window);
  if (focus_ == window) focus_ = 0;
}

void ZFakeWindowServices::SetParent(WindowHandle window, WindowHandle parent) {
  Window& w = windows_.at(window);
  w.parent = parent;
  if (parent != 0) w.rect = {0, 0, w.rect.Width() - 1, w.rect.Height() - 1};
  Record("parent " + std::to_string(window) + " " + std::to_string(parent));
}

void ZFakeWindowServices::SetOwner(WindowHandle window, WindowHandle owner) {
  windows_.at(window).owner = owner;
}

void ZFakeWindowServices::SetTitle(WindowHandle window, const std::string& utf8) {
  windows_.at(window).title = utf8;
  Record("title " + utf8);
}

void ZFakeWindowServices::MoveResize(WindowHandle window, int32_t x, int32_t y, int32_t width,
                                     int32_t height, bool keepPosition) {
  Window& w = windows_.at(window);
  if (!keepPosition) {
    w.rect.x1 = x;
    w.rect.y1 = y;
  }
  w.rect.x2 = w.rect.x1 + width - 1;
  w.rect.y2 = w.rect.y1 + height - 1;
}

NativeRect ZFakeWindowServices::WindowRect(WindowHandle window) {
  const NativeRect& r = windows_.at(window).rect;
  int32_t x = 0;
  int32_t y = 0;
  Origin(window, x, y);
  return {x, y, x + r.Width() - 1, y + r.Height() - 1};
}

void ZFakeWindowServices::Show(WindowHandle window) {
  windows_.at(window).visible = true;
  const NativeRect r = WindowRect(window);
  Record("show " + std::to_string(window) + " at " + std::to_string(r.x1) + "," +
         std::to_string(r.y1) + " " + std::to_string(r.x2 - r.x1 + 1) + "x" +
         std::to_string(r.y2 - r.y1 + 1));
}

void ZFakeWindowServices::Hide(WindowHandle window) { windows_.at(window).visible = false; }

void ZFakeWindowServices::Minimize(WindowHandle window) { windows_.at(window).minimized = true; }

void ZFakeWindowServices::RestoreMinimized(WindowHandle window) {
  windows_.at(window).minimized = false;
}

bool ZFakeWindowServices::IsVisible(WindowHandle window) { return windows_.at(window).visible; }

bool ZFakeWindowServices::IsMinimized(WindowHandle window) { return windows_.at(window).minimized; }

void ZFakeWindowServices::Activate(WindowHandle window, bool takeFocus) {
  if (takeFocus) focus_ = window;
  Record("activate " + std::to_string(window) + (takeFocus ? " focus" : ""));
}

WindowHandle ZFakeWindowServices::TopLevelAncestor(WindowHandle window) {
  while (windows_.count(window) != 0 && windows_.at(window).parent != 0) {
    window = windows_.at(window).parent;
  }
  return window;
}

WindowHandle ZFakeWindowServices::ParentWindow(WindowHandle window) {
  return windows_.count(window) != 0 ? windows_.at(window).parent : 0;
}

std::string ZFakeWindowServices::WindowClassName(WindowHandle window) {
  return windows_.count(window) != 0 ? windows_.at(window).className : std::string();
}

void ZFakeWindowServices::ForwardKey(WindowHandle to, const NativeEvent& key) {
  forwarded_.push_back({to, key});
}

bool ZFakeWindowServices::NextEvent(NativeEvent& event) {
  std::lock_guard<std::mutex> hold(queueLock_);
  if (queue_.empty()) return false;
  event = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

void ZFakeWindowServices::WaitForEvent(int32_t timeoutMs) {
  if (PendingCount() != 0) return;
  if (timeoutMs < 0) {
    throw ZException({}, "The scripted window services have nothing left to wait for.",
                     ZException::kGeneral);
  }
  now_ += uint64_t(timeoutMs);
}

void ZFakeWindowServices::PostEvent(NativeEvent event) {
  std::lock_guard<std::mutex> hold(queueLock_);
  queue_.push_back(std::move(event));
}

void ZFakeWindowServices::DropPendingMoves(WindowHandle window) {
  std::lock_guard<std::mutex> hold(queueLock_);
  std::erase_if(queue_, [window](const NativeEvent& e) {
    return e.window == window && e.kind == platform::NativeEventKind::MouseMove;
  });
}

platform::NativeImage ZFakeWindowServices::CreateImage(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return {};
  const platform::ImageHandle handle = nextImage_++;
  Image& image = images_[handle];
  image = Image{width, height, std::vector<uint32_t>(size_t(width) * size_t(height), 0u)};
  return {handle, image.pixels.data()};
}

void ZFakeWindowServices::PresentImage(WindowHandle window, platform::ImageHandle image,
                                       const NativeRect& from, int32_t x, int32_t y) {
  if (!captureFrames_) return;
  const auto found = images_.find(image);
  if (found == images_.end()) return;
  const Image& source = found->second;
  const NativeRect r = from.Intersect({0, 0, source.width - 1, source.height - 1});
  if (r.IsEmpty()) return;
  const int32_t dx = x + (r.x1 - from.x1);
  const int32_t dy = y + (r.y1 - from.y1);
  frames_.push_back(Frame{window, NativeRect{dx, dy, dx + r.Width() - 1, dy + r.Height() - 1},
                          source.width, source.height, source.pixels});
}

std::optional<uint32_t> ZFakeWindowServices::WindowDpi(WindowHandle window) {
  return windows_.at(window).dpi;
}

void ZFakeWindowServices::SetCapture(WindowHandle window, bool on) {
  Record("capture " + std::to_string(window) + (on ? " on" : " off"));
}

void ZFakeWindowServices::TrackMouseLeave(WindowHandle window) {
  Record("track " + std::to_string(window));
}

void ZFakeWindowServices::CursorPos(int32_t& x, int32_t& y) {
  x = cursorX_;
  y = cursorY_;
}

void ZFakeWindowServices::WarpCursor(int32_t x, int32_t y) {
  cursorX_ = x;
  cursorY_ = y;
  Record("warp " + std::to_string(x) + "," + std::to_string(y));
}

void ZFakeWindowServices::Origin(WindowHandle window, int32_t& x, int32_t& y) {
  x = 0;
  y = 0;
  for (WindowHandle w = window; w != 0 && windows_.count(w) != 0; w = windows_.at(w).parent) {
    x += windows_.at(w).rect.x1;
    y += windows_.at(w).rect.y1;
  }
}

void ZFakeWindowServices::ClientToScreen(WindowHandle window, int32_t& x, int32_t& y) {
  int32_t ox = 0;
  int32_t oy = 0;
  Origin(window, ox, oy);
  x += ox;
  y += oy;
}

void ZFakeWindowServices::ScreenToClient(WindowHandle window, int32_t& x, int32_t& y) {
  int32_t ox = 0;
  int32_t oy = 0;
  Origin(window, ox, oy);
  x -= ox;
  y -= oy;
}

void ZFakeWindowServices::SetStandardCursor(WindowHandle window, int32_t kind) {
  windows_.at(window).standardCursor = kind;
  windows_.at(window).imageCursor = 0;
}

platform::CursorHandle ZFakeWindowServices::CreateImageCursor(const uint32_t* pixels, int32_t width,
                                                              int32_t height, int32_t /*hotX*/,
                                                              int32_t /*hotY*/) {
  lastCursorPixels_.assign(pixels, pixels + size_t(width) * size_t(height));
  ++liveCursors_;
  return nextCursor_++;
}

void ZFakeWindowServices::DestroyCursor(platform::CursorHandle /*cursor*/) { --liveCursors_; }

void ZFakeWindowServices::SetImageCursor(WindowHandle window, platform::CursorHandle cursor) {
  windows_.at(window).imageCursor = cursor;
  windows_.at(window).standardCursor = -1;
}

void ZFakeWindowServices::SetAcceptsDrops(WindowHandle window, bool on) {
  const auto found = windows_.find(window);
  if (found == windows_.end() || found->second.acceptsDrops == on) return;
  found->second.acceptsDrops = on;
  Record("drops " + std::to_string(window) + (on ? " on" : " off"));
}

void ZFakeWindowServices::StartDragOut(WindowHandle window, const std::vector<std::string>& files) {
  if (files.empty()) return;
  Record("dragout " + std::to_string(window));
  draggedOut_ = files;
}

bool ZFakeWindowServices::Fails(ClipboardStep step) {
  const auto found = clipboardFailures_.find(step);
  if (found == clipboardFailures_.end()) return false;
  platform::SetLastErrorCode(found->second);
  return true;
}

bool ZFakeWindowServices::OpenClipboard() {
  if (clipboardOpen_ || Fails(ClipboardStep::Open)) return false;
  clipboardOpen_ = true;
  return true;
}

bool ZFakeWindowServices::EmptyClipboard() {
  if (!clipboardOpen_ || Fails(ClipboardStep::Empty)) return false;
  clipboard_.clear();
  return true;
}

bool ZFakeWindowServices::SetClipboardData(uint32_t format, std::vector<uint8_t> block) {
  if (!clipboardOpen_ || Fails(ClipboardStep::Set)) return false;
  clipboard_[format] = std::move(block);
  return true;
}

platform::ClipboardRead ZFakeWindowServices::GetClipboardData(uint32_t format, int64_t maxBytes,
                                                              std::vector<uint8_t>& block) {
  const auto found = clipboardOpen_ ? clipboard_.find(format) : clipboard_.end();
  if (found == clipboard_.end()) {
    platform::SetLastErrorCode(ENODATA);
    return platform::ClipboardRead::NoData;
  }
  if (int64_t(found->second.size()) > maxBytes) return platform::ClipboardRead::TooLarge;
  block = found->second;
  return platform::ClipboardRead::Ok;
}
