#include "gui/ZWindows.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZLibraryContext.h"
#include "core/ZLockable.h"
#include "core/ZSystemUtilities.h"
#include "draw/gl/ZDrawerOpenGL.h"
#include "gui/ZControl.h"
#include "gui/ZGuiPlatform.h"
#include "gui/ZGuiTick.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindowsModule.h"

std::atomic<ZWindows*> ZWindows::instance_{nullptr};

namespace {

ZLockGuard LockGuiModules() { return ZLockGuard(ZLibraryContext::Get().guiObjectLock, true, true); }

// The instance the modules hold. Never destroyed itself: modules still registered at unload go
// with the module registry, whose statics may outlive this file's, and the last module's
// release frees the instance then.
std::unique_ptr<ZWindows>& ModulesInstance() {
  static auto* const instance = new std::unique_ptr<ZWindows>;
  return *instance;
}

}  // namespace

ZWindows::ZWindows(const ZString& settingsPath)
    : styleFactory([] { return std::make_unique<ZStyle>(); }), settingsPath_(settingsPath) {
  ZWindows* none = nullptr;
  if (!instance_.compare_exchange_strong(none, this, std::memory_order_acq_rel)) {
    throw ZException(ZString(), "The GUI object exists already.", 0);
  }
  if (!settingsPath_.IsEmpty()) settings.Load(settingsPath_);
}

ZWindows::ZWindows(ZWindowSystem& system, const ZString& settingsPath) : ZWindows(settingsPath) {
  SetWindowSystem(&system);
}

ZWindows::~ZWindows() {
  if (timerId_ != 0) system_->Timers().Remove(timerId_);
  // Styles still registered belong to nobody now.
  for (ZStyle* style : styles_) delete style;
  styles_.clear();
  for (ZControl* control = TakeQueue(); control != nullptr;) {
    ZControl* next = control->nextPosted;
    control->nextPosted = nullptr;
    control->invalidationPosted.store(false, std::memory_order_relaxed);
    control = next;
  }
  if (system_ != nullptr && system_->Settings().gpuEnable == &settings.enable)
    system_->Settings().gpuEnable = nullptr;
  ZDrawerOpenGL::ReleaseGlobalResources();
  instance_.store(nullptr, std::memory_order_release);
}

ZWindows& ZWindows::AddModule(const ZString& settingsPath) {
  ZLockGuard lock = LockGuiModules();
  std::unique_ptr<ZWindows>& held = ModulesInstance();
  if (held == nullptr && Instance() == nullptr) held = std::make_unique<ZWindows>(settingsPath);
  ZWindows& windows = held != nullptr ? *held : *Instance();
  windows.moduleCount_.fetch_add(1, std::memory_order_acq_rel);
  return windows;
}

void ZWindows::ReleaseModule(ZWindows& windows) noexcept {
  ZLockGuard lock = LockGuiModules();
  std::unique_ptr<ZWindows>& held = ModulesInstance();
  if (windows.moduleCount_.fetch_sub(1, std::memory_order_acq_rel) == 1 && held.get() == &windows) {
    held.reset();
  }
}

void ZWindows::SetWindowSystem(ZWindowSystem* system) {
  if (system_ != nullptr) return;
  if (system == nullptr) {
    if (ownedPlatform_ == nullptr) ownedPlatform_ = ZGuiPlatform::Shared();
    if (ownedPlatform_ == nullptr) {
      throw ZException(ZString(), "No display is available for windows.", 0);
    }
    system = &ownedPlatform_->System();
  }
  try {
    system->Initialize();
  } catch (const ZException&) {
    ownedPlatform_.reset();
    throw;
  }
  system_ = system;
  system_->Settings().gpuEnable = &settings.enable;
}

void ZWindows::ReturnWindowSystem() {
  if (!borrowed_) return;
  if (system_->Settings().gpuEnable == &settings.enable) system_->Settings().gpuEnable = nullptr;
  system_ = nullptr;
  borrowed_ = false;
  // The display connection may close with the window system: the next window's OpenGL starts
  // afresh on the connection in force then.
  ZDrawerOpenGL::ReleaseGlobalResources();
}

void ZWindows::ApplyDrawerSetting() {
  std::vector<ZWindowSystem*> done;
  for (ZWindowSystem* on : std::vector<ZWindowSystem*>(openSystems_)) {
    if (std::find(done.begin(), done.end(), on) != done.end()) continue;
    done.push_back(on);
    on->ApplyDrawerSetting();
  }
}

ZWindowSystem& ZWindows::System() const {
  if (system_ == nullptr) throw ZException(ZString(), "The GUI has no window system.", 0);
  return *system_;
}

uint32_t ZWindows::TickPeriodMs(int32_t fps) noexcept {
  return 1000u / static_cast<uint32_t>(std::clamp(fps, 1, 240));
}

void ZWindows::SaveSettings() {
  if (!settingsPath_.IsEmpty()) settings.Save(settingsPath_);
  SetFps(settings.fps.load());
}

void ZWindows::SetFps(int32_t fps) {
  settings.fps = fps;
  if (timerId_ == 0) return;
  System().Timers().Remove(timerId_);
  StartTimer();
}

void ZWindows::StartTimer() {
  timerId_ = System().Timers().Add(TickPeriod(), [this] { OnTimerDue(); }, System().Services().NowMs());
}

void ZWindows::AddOpenWindow(ZControl& window) {
  if (std::find(openWindows_.begin(), openWindows_.end(), &window) != openWindows_.end()) return;
  if (system_ == nullptr) {
    // A host's editor opens on the window system it was given: the GUI object ticks there.
    ZNativeWindow* record = window.NativeRecord();
    if (record == nullptr) throw ZException(ZString(), "The GUI has no window system.", 0);
    system_ = &record->system;
    system_->Settings().gpuEnable = &settings.enable;
    borrowed_ = true;
  }
  // Every window system a window opens on draws by the process's one setting: an editor on
  // a host's window system of its own would otherwise draw by none.
  ZWindowSystem* on = window.NativeRecord() != nullptr ? &window.NativeRecord()->system : system_;
  on->Settings().gpuEnable = &settings.enable;
  openWindows_.push_back(&window);
  openSystems_.push_back(on);
  if (timerId_ == 0) StartTimer();
}

void ZWindows::RemoveOpenWindow(ZControl& window) {
  const auto at = std::find(openWindows_.begin(), openWindows_.end(), &window);
  if (at != openWindows_.end()) {
    const auto systemAt = openSystems_.begin() + (at - openWindows_.begin());
    ZWindowSystem* on = *systemAt;
    openWindows_.erase(at);
    openSystems_.erase(systemAt);
    // A window system that stays after its last window here keeps no pointer into this object.
    const bool last = std::find(openSystems_.begin(), openSystems_.end(), on) == openSystems_.end();
    if (last && on != system_ && on->Settings().gpuEnable == &settings.enable)
      on->Settings().gpuEnable = nullptr;
  }
  if (!openWindows_.empty()) return;
  if (timerId_ != 0) {
    system_->Timers().Remove(timerId_);
    timerId_ = 0;
  }
  ReturnWindowSystem();
}

void ZWindows::QueueInvalidate(ZControl& control) noexcept {
  if (control.invalidationPosted.exchange(true, std::memory_order_acq_rel)) return;
  PushChain(&control, &control);
}

void ZWindows::PushChain(ZControl* first, ZControl* last) noexcept {
  ZControl* head = posted_.load(std::memory_order_relaxed);
  do {
    last->nextPosted = head;
  } while (!posted_.compare_exchange_weak(head, first, std::memory_order_release,
                                          std::memory_order_relaxed));
}

ZControl* ZWindows::TakeQueue() noexcept {
  // Taking the whole stack at once leaves pushers nothing to race with but the head.
  ZControl* newest = posted_.exchange(nullptr, std::memory_order_acquire);
  ZControl* oldest = nullptr;
  while (newest != nullptr) {
    ZControl* next = newest->nextPosted;
    newest->nextPosted = oldest;
    oldest = newest;
    newest = next;
  }
  return oldest;
}

void ZWindows::UnqueueInvalidate(ZControl& control) noexcept {
  if (!control.invalidationPosted.load(std::memory_order_acquire)) return;
  ZControl* first = nullptr;
  ZControl* last = nullptr;
  for (ZControl* c = TakeQueue(); c != nullptr;) {
    ZControl* next = c->nextPosted;
    if (c != &control) {
      // Back in queue order: the chain is pushed whole, oldest at its end.
      c->nextPosted = first;
      first = c;
      if (last == nullptr) last = c;
    }
    c = next;
  }
  control.nextPosted = nullptr;
  control.invalidationPosted.store(false, std::memory_order_release);
  if (first != nullptr) PushChain(first, last);
}

void ZWindows::OnTimerDue() {
  const uint64_t now = System().Services().NowMs();
  if (ticked_ && now - lastTickMs_ < TickPeriod()) return;
  OnTimer();
}

void ZWindows::OnTimer() {
  if (IsWarningBoxShown()) return;
  ZLockGuard guiLock(ZLibraryContext::Get().guiLock, true, true);
  if (system_ != nullptr) {
    lastTickMs_ = system_->Services().NowMs();
    ticked_ = true;
  }
  try {
    ZGuiTickPayload payload{nullptr, this};
    RunGuiTick([&] { tickEvent.ExecuteImmediately(&payload); }, [this] { return openWindows_; });
  } catch (const ZException&) {
    // The rest waits for the next tick: dirty regions stay collected.
  } catch (...) {
    ZReportSystemException("ZWindows::OnTimer");
  }
}

void ZWindows::InvalidateQueued() {
  for (ZControl* control = TakeQueue(); control != nullptr;) {
    ZControl* next = control->nextPosted;
    control->nextPosted = nullptr;
    control->invalidationPosted.store(false, std::memory_order_release);
    control->Invalidate();
    control = next;
  }
}

bool ZWindows::IsAnyWindowVisible() {
  if (system_ == nullptr) return false;
  for (ZControl* window : openWindows_) {
    if (system_->IsVisible(*window)) return true;
  }
  return false;
}

void ZWindows::OnWindowHidden() {
  if (quitWhenLastWindowHides && system_ != nullptr && !IsAnyWindowVisible()) {
    system_->QuitMessageLoop();
  }
}

void ZWindows::BeginBusyCursor() { SetCursorOverride(1); }

void ZWindows::EndBusyCursor() { SetCursorOverride(-1); }

void ZWindows::SetCursorOverride(int32_t state) {
  busyCursor_ = state;
  if (system_ == nullptr) return;
  if (ZWindowClient* foreground = system_->GetForegroundControl()) foreground->UpdateCursor();
}

void ZWindows::RegisterStyle(ZStyle& style) {
  ZLockGuard lock = LockGuiModules();
  style.referenceCount.fetch_add(1, std::memory_order_acq_rel);
  styles_.push_back(&style);
}

void ZWindows::ReleaseStyle(ZStyle* style) {
  if (style == nullptr) return;
  ZLockGuard lock = LockGuiModules();
  if (style->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  const auto at = std::find(styles_.begin(), styles_.end(), style);
  if (at != styles_.end()) styles_.erase(at);
  delete style;
}

ZStyle* ZWindows::FindOrCreateStyle(ZWindowsModule& module, const ZXMLItem& settings) {
  ZLockGuard lock = LockGuiModules();
  // The comparison may take a colour scheme's defaults into the item: the caller's stays.
  ZXMLItem compared(settings.GetName());
  compared.CopyAttributes(settings);
  for (ZStyle* style : styles_) {
    if (style->HasSameSettings(compared)) {
      style->referenceCount.fetch_add(1, std::memory_order_acq_rel);
      return style;
    }
  }
  ZStyle* style = styleFactory().release();
  RegisterStyle(*style);
  try {
    style->attachedModule = &module;
    style->ApplySettings(settings);
    style->Initialize(&module);
  } catch (...) {
    ReleaseStyle(style);
    throw;
  }
  return style;
}

ZStyle* ZWindows::UnshareStyle(ZStyle* style) {
  for (ZControl* window : std::vector<ZControl*>(openWindows_)) {
    if (PaintsWith(*window, *style)) layoutHooks->PrepareStyleChange(*window);
  }
  ZLockGuard lock = LockGuiModules();
  if (style->referenceCount.load(std::memory_order_acquire) <= 1) return style;
  ZStyle* clone = style->Clone().release();
  RegisterStyle(*clone);
  style->referenceCount.fetch_sub(1, std::memory_order_acq_rel);
  ZXMLItem shared{ZString("StyleConfiguration")};
  style->StoreSettings(shared);
  clone->ApplySettings(shared);
  if (style->attachedModule != nullptr) clone->Attach(*style->attachedModule);
  return clone;
}

void ZWindows::UpdateStyle(ZStyle* style) {
  ZWindowSystem::MessagePumping().fetch_sub(1, std::memory_order_acq_rel);
  try {
    for (ZControl* window : std::vector<ZControl*>(openWindows_)) {
      if (style != nullptr && PaintsWith(*window, *style)) {
        layoutHooks->RequestRelayout(*window);
      } else {
        layoutHooks->Refresh(*window);
      }
    }
  } catch (const ZException&) {
    // The walk ends here; the windows left are laid out when they next change.
  } catch (...) {
    ZReportSystemException("ZWindows::UpdateStyle");
  }
  ZWindowSystem::MessagePumping().fetch_add(1, std::memory_order_acq_rel);
}

bool ZWindows::PaintsWith(const ZControl& window, const ZStyle& style) noexcept {
  return window.GetStyle() == &style;
}
