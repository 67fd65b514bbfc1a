#include "gui/ZWindowSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/ZException.h"
#include "core/ZSystemUtilities.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowClient.h"

namespace {

// In doubles: a point may lie anywhere in the int32 range (a saved window position), where
// the squares of 32-bit distances no longer fit 64-bit integers.
double DistanceSquared(const platform::NativeRect& r, int32_t x, int32_t y) {
  const double px = x;
  const double py = y;
  const double dx = px < r.x1 ? r.x1 - px : (px > r.x2 ? px - r.x2 : 0.0);
  const double dy = py < r.y1 ? r.y1 - py : (py > r.y2 ? py - r.y2 : 0.0);
  return dx * dx + dy * dy;
}

// The monitor that holds the point, else the nearest one; the primary on a tie.
const platform::NativeMonitor& NearestMonitor(const std::vector<platform::NativeMonitor>& monitors,
                                              int32_t x, int32_t y) {
  const platform::NativeMonitor* best = &monitors.front();
  double bestDistance = std::numeric_limits<double>::infinity();
  for (const platform::NativeMonitor& m : monitors) {
    const double d = DistanceSquared(m.area, x, y);
    if (d < bestDistance) {
      bestDistance = d;
      best = &m;
    }
  }
  return *best;
}

}  // namespace

ZWindowSystem::ZWindowSystem(platform::WindowServices& services)
    : services_(services), graphics_(services) {}

ZWindowSystem::~ZWindowSystem() {
  // A window still open on this system (one opened from an editor that has closed) loses its
  // native window now: no record may outlive the system it names.
  std::vector<ZWindowClient*> open;
  for (const auto& [handle, record] : records_) open.push_back(&record->window);
  for (ZWindowClient* window : open) window->SetNativeRecord(nullptr);
}

void ZWindowSystem::GetInfo(ZWindowSystemInfo& info) const {
  info.name = ZString::FromUtf8(std::string(services_.Name()) + " native window-system");
  info.notice = ZString("Window layer of the Lowdrift GUI toolkit.");
}

void ZWindowSystem::Initialize() {
  guiThread_ = std::this_thread::get_id();
  classRegistered_ = true;
  if (!settings_.hdpi) return;
  dpiAwareness_ = services_.DpiAwareness();
  if (dpiAwareness_ != 0) {
    defaultScale_ = std::max(double(services_.Monitors().front().dpi) / 96.0, 1.0);
  }
}

int32_t ZWindowSystem::SetTimer(uint32_t periodMs, ZGuiTimers::Callback callback) {
  if (!classRegistered_ || std::this_thread::get_id() != guiThread_) return 0;
  return timers_.Add(periodMs, std::move(callback), services_.NowMs());
}

void ZWindowSystem::KillTimer(int32_t id) {
  if (id != 0 && std::this_thread::get_id() == guiThread_) timers_.Remove(id);
}

bool ZWindowSystem::ScalingActive() const { return settings_.hdpi && dpiAwareness_ != 0; }

void ZWindowSystem::GetWorkArea(ZRect& area, ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) {
    GetWorkAreaAt(area, nullptr);
    return;
  }
  const platform::NativeRect r = services_.WindowRect(record->handle);
  const std::vector<platform::NativeMonitor> monitors = services_.Monitors();
  area = NearestMonitor(monitors, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2).workArea;
}

void ZWindowSystem::GetWorkAreaAt(ZRect& area, const ZPoint* point) {
  const std::vector<platform::NativeMonitor> monitors = services_.Monitors();
  area = point == nullptr ? monitors.front().workArea
                          : NearestMonitor(monitors, point->x, point->y).workArea;
}

void ZWindowSystem::SetOptions(bool mouseInput, bool keyboardInput) {
  mouseInput_ = mouseInput;
  keyboardInput_ = keyboardInput;
}

ZNativeWindow* ZWindowSystem::FindRecord(ZWindowClient& window) {
  return window.NativeRecord();
}

ZNativeWindow* ZWindowSystem::FindRecord(platform::WindowHandle handle) {
  const auto found = records_.find(handle);
  return found == records_.end() ? nullptr : found->second;
}

bool ZWindowSystem::IsOpenWindow(const ZWindowClient* window) const {
  for (const auto& [handle, record] : records_) {
    if (&record->window == window) return true;
  }
  return false;
}

void ZWindowSystem::CreateNativeWindow(ZWindowClient& window, const ZString& title,
                                       bool showInTaskbar, ZPoint position, ZPoint size,
                                       bool embedded, bool popup) {
  window.SetNativeRecord(nullptr);
  auto record = std::make_unique<ZNativeWindow>(*this, window, embedded, defaultScale_);
  platform::NativeWindowSpec spec;
  spec.title = title.ToUtf8();
  spec.x = embedded ? 0 : position.x;
  spec.y = embedded ? 0 : position.y;
  spec.width = size.x;
  spec.height = size.y;
  spec.showInTaskbar = showInTaskbar;
  spec.embedded = embedded;
  spec.popup = popup;
  {
    ZMessageLoopGuard guard(loopCounter_);
    record->handle = services_.CreateWindow(spec);
  }
  if (record->handle == 0) {
    ShowWarningBox(ZString("Sorry, your system is out of resources.\n\nInformation: Could not "
                           "create a window."));
  } else {
    records_[record->handle] = record.get();
  }
  if (embedded && ScalingActive()) {
    record->scaleTimer = timers_.Add(kScaleTimerMs, [this, &window] { UpdateScaleFactor(window); },
                                     services_.NowMs());
  }
  ZNativeWindow& made = *record;
  window.SetNativeRecord(std::move(record));
  if (made.handle != 0) AttachOpenGL(made);
}

void ZWindowSystem::AttachOpenGL(ZNativeWindow& record) {
  std::atomic<int32_t>* enable = settings_.gpuEnable;
  if (enable == nullptr || enable->load() == 0) return;
  // Windows that cannot carry an OpenGL surface paint with the software drawer.
  void* display = services_.NativeDisplay();
  if (display == nullptr) return;
  ZDrawerOpenGL::SetNativeDisplay(display);
  if (record.glDrawer.CreateContext(record.handle)) {
    record.window.AttachOpenGLDrawer(record.glDrawer);
    return;
  }
  // Off for the rest of the process, so the warning comes once.
  enable->store(0);
  ZString text("Sorry, your system is out of GPU resources. The software will switch to CPU "
               "emulated mode. Please consider buying a modern graphics card. If this occurs "
               "commonly, use software settings to disable GPU acceleration permanently.\n\n"
               "Information: ");
  text.Append(record.glDrawer.LastError());
  ShowWarningBox(text);
}

void ZWindowSystem::DestroyNativeWindow(ZWindowClient& window) { window.SetNativeRecord(nullptr); }

void ZWindowSystem::ApplyDrawerSetting() {
  const bool wanted = settings_.gpuEnable != nullptr && settings_.gpuEnable->load() != 0;
  std::vector<ZNativeWindow*> switched;
  for (const auto& [handle, record] : records_) {
    if (record->glDrawer.HasContext() != wanted) switched.push_back(record);
  }
  for (ZNativeWindow* record : switched) {
    if (wanted) {
      AttachOpenGL(*record);
    } else {
      record->glDrawer.ReleaseContext();
      record->window.AttachSoftwareDrawer();
    }
    InvalidateRect(record->window, nullptr);
  }
}

bool ZWindowSystem::DrawsWithOpenGL(const ZWindowClient& window) {
  const ZNativeWindow* record = window.NativeRecord();
  return record != nullptr && record->glDrawer.HasContext();
}

void ZWindowSystem::ReleaseNative(ZNativeWindow& record) {
  if (record.glDrawer.HasContext()) record.glDrawer.ReleaseContext();
  if (record.scaleTimer != 0) timers_.Remove(record.scaleTimer);
  if (record.handle == 0) return;
  records_.erase(record.handle);
  ZMessageLoopGuard guard(loopCounter_);
  services_.DestroyWindow(record.handle);
}

double ZWindowSystem::GetScaleFactor(ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  return ScalingActive() && record != nullptr ? record->scaleFactor : defaultScale_;
}

void ZWindowSystem::UpdateScaleFactor(ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  if (!ScalingActive() || record == nullptr || record->handle == 0) return;
  double scale = defaultScale_;
  if (const std::optional<uint32_t> windowDpi = services_.WindowDpi(record->handle)) {
    scale = double(*windowDpi) / 96.0;
  } else {
    const platform::NativeRect r = services_.WindowRect(record->handle);
    const std::vector<platform::NativeMonitor> monitors = services_.Monitors();
    const uint32_t dpi = NearestMonitor(monitors, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2).dpi;
    scale = std::max(double(dpi) / 96.0, 1.0);
  }
  if (std::fabs(scale - record->scaleFactor) < 1e-10) return;
  const double old = record->scaleFactor;
  record->scaleFactor = scale;
  window.RescaleWindow(old, scale);
}

void ZWindowSystem::SetOwner(ZWindowClient& window, ZWindowClient* owner, bool makeChild) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return;
  ZNativeWindow* ownerRecord = owner != nullptr ? FindRecord(*owner) : nullptr;
  const platform::WindowHandle ownerHandle = ownerRecord != nullptr ? ownerRecord->handle : 0;
  if (makeChild) {
    services_.SetParent(record->handle, ownerHandle);
    UpdateScaleFactor(window);
  } else {
    // Keeps an owned window above its owner, as the owner relation does on other systems.
    services_.SetOwner(record->handle, ownerHandle);
  }
}

void ZWindowSystem::SetNativeParent(ZWindowClient& window, platform::WindowHandle parent) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return;
  {
    ZMessageLoopGuard guard(loopCounter_);
    services_.SetParent(record->handle, parent);
  }
  record->hostParent = parent;
  UpdateScaleFactor(window);
}

platform::WindowHandle ZWindowSystem::GetNativeHandle(ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  return record != nullptr ? record->handle : 0;
}

bool ZWindowSystem::IsVisible(ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return false;
  ZMessageLoopGuard guard(loopCounter_);
  return services_.IsVisible(record->handle);
}

void ZWindowSystem::SetTitle(ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return;
  ZMessageLoopGuard guard(loopCounter_);
  services_.SetTitle(record->handle, window.TitleText().ToUtf8());
}

void ZWindowSystem::SetPosition(ZWindowClient& window, ZPoint point) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return;
  {
    ZMessageLoopGuard guard(loopCounter_);
    const platform::NativeRect r = services_.WindowRect(record->handle);
    services_.MoveResize(record->handle, point.x, point.y, r.Width(), r.Height(), false);
  }
  window.SetPositionField(point);
  UpdateScaleFactor(window);
}

void ZWindowSystem::SetSize(ZWindowClient& window, const ZRect& rect) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return;
  {
    ZMessageLoopGuard guard(loopCounter_);
    // An embedded window stays where the host put it.
    services_.MoveResize(record->handle, record->embedded ? 0 : rect.x1,
                         record->embedded ? 0 : rect.y1, rect.Width(), rect.Height(),
                         record->embedded);
  }
  UpdateScaleFactor(window);
}

void ZWindowSystem::GetRect(ZRect& rect, ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) {
    rect = ZRect{};
    return;
  }
  ZMessageLoopGuard guard(loopCounter_);
  rect = services_.WindowRect(record->handle);
}

void ZWindowSystem::MoveWindowTo(ZNativeWindow& record, const ZRect& rect) {
  services_.MoveResize(record.handle, rect.x1, rect.y1, rect.Width(), rect.Height(), false);
}

void ZWindowSystem::Maximize(ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0 || record->maximized) return;
  ZMessageLoopGuard guard(loopCounter_);
  record->maximized = true;
  record->rememberedRect = services_.WindowRect(record->handle);
  ZRect area;
  GetWorkArea(area, window);
  MoveWindowTo(*record, area);
}

void ZWindowSystem::RestoreFromMaximized(ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return;
  ZMessageLoopGuard guard(loopCounter_);
  if (services_.IsMinimized(record->handle)) {
    services_.RestoreMinimized(record->handle);
    record->maximized = false;
  } else if (record->maximized) {
    record->maximized = false;
    if (!record->rememberedRect.IsEmpty()) MoveWindowTo(*record, record->rememberedRect);
  }
}

void ZWindowSystem::Minimize(ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return;
  ZMessageLoopGuard guard(loopCounter_);
  services_.Minimize(record->handle);
}

bool ZWindowSystem::IsMaximized(ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  return record != nullptr && record->maximized;
}

bool ZWindowSystem::IsMinimized(ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  return record != nullptr && record->handle != 0 && services_.IsMinimized(record->handle);
}

void ZWindowSystem::ShowNormal(ZWindowClient& window) {
  if (std::this_thread::get_id() != guiThread_) {
    // Only the GUI thread talks to the display; the loop finds the window by its address.
    platform::NativeEvent request;
    request.kind = platform::NativeEventKind::ShowRequest;
    request.target = reinterpret_cast<uintptr_t>(&window);
    services_.PostEvent(std::move(request));
    return;
  }
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return;
  ZMessageLoopGuard guard(loopCounter_);
  services_.Show(record->handle);
}

void ZWindowSystem::Hide(ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return;
  {
    ZMessageLoopGuard guard(loopCounter_);
    services_.Hide(record->handle);
  }
  NoteHide();
}

void ZWindowSystem::NoteHide() {
  hideTime_ = services_.NowMs();
  suppressionEnd_ = hideTime_ + kSuppressAfterHideMs;
}

void ZWindowSystem::Activate(ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return;
  ZMessageLoopGuard guard(loopCounter_);
  // A press in progress keeps the pointer it holds.
  if (record->heldButtons == 0) services_.SetCapture(record->handle, false);
  services_.Activate(record->hostParent != 0 ? record->hostParent : record->handle, false);
  const bool hostKeepsKeys = !settings_.enablePluginKeyboardInput &&
                             (window.WindowFlags() & ZWindowClient::kInactiveMouseInput) != 0;
  if (!hostKeepsKeys) services_.Activate(record->handle, true);
}

ZWindowClient* ZWindowSystem::GetForegroundControl() {
  ZNativeWindow* record = FindRecord(services_.FocusWindow());
  return record != nullptr ? &record->window : nullptr;
}

void ZWindowSystem::DrawFrameRect(ZWindowClient& /*window*/, int32_t x, int32_t y,
                                  int32_t width, int32_t height) {
  for (int32_t i = 0; i < 4; ++i) {
    services_.DrawXorRect({x + i, y + i, x + width - i, y + height - i});
  }
}

platform::WindowHandle ZWindowSystem::CreateTemporaryWindow() {
  platform::NativeWindowSpec spec;
  spec.hidden = true;
  const platform::WindowHandle handle = services_.CreateWindow(spec);
  if (handle == 0) {
    throw ZException({}, "Could not create temporary background window.", ZException::kGeneral);
  }
  return handle;
}

void ZWindowSystem::DestroyTemporaryWindow(platform::WindowHandle window) {
  if (window != 0) services_.DestroyWindow(window);
}
