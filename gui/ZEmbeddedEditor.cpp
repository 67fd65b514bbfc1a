#include "gui/ZEmbeddedEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "gui/ZControlFlags.h"
#include "gui/ZEditorWindow.h"
#include "gui/ZGuiTick.h"
#include "gui/ZHostFrameResize.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"

namespace {

// The window and the shown windows it owns (a rack window, a presets window), owners first.
void CollectShownWindows(ZControl& window, std::vector<ZControl*>& windows) {
  windows.push_back(&window);
  for (ZControl* w : window.ownedWindows) {
    if (w->HasFlag(ZControlFlag::Visible)) CollectShownWindows(*w, windows);
  }
}

std::vector<ZControl*> ShownWindows(ZControl& window) {
  std::vector<ZControl*> windows;
  CollectShownWindows(window, windows);
  return windows;
}

}  // namespace

ZEmbeddedEditor::ZEmbeddedEditor(const Options& options, PlatformSource source)
    : ZEmbeddedEditor(std::make_unique<ZEditorWindow>(options.size, options.background), options,
                      std::move(source)) {}

ZEmbeddedEditor::ZEmbeddedEditor(std::unique_ptr<ZControl> window, const Options& options,
                                 PlatformSource source)
    : source_(std::move(source)), options_(options), window_(std::move(window)) {
  window_->size = options_.size;
}

ZEmbeddedEditor::~ZEmbeddedEditor() { Close(); }

void ZEmbeddedEditor::GetSize(int32_t& width, int32_t& height) {
  width = window_->size.x;
  height = window_->size.y;
}

bool ZEmbeddedEditor::Open(platform::WindowHandle parent) {
  Close();
  platform_ = source_();
  if (platform_ == nullptr) return false;
  ZWindowSystem& system = platform_->System();
  system.CreateNativeWindow(*window_, window_->TitleText(), false, {}, window_->size, true);
  if (system.GetNativeHandle(*window_) == 0) {
    Close();
    return false;
  }
  // Embedded from now on: dialogs over the editor are no free windows.
  window_->SetNativeParent(parent);
  // The layout pass places the root's controls; without it only the root itself paints. An
  // embedded window stays at the host's origin.
  if (!window_->children.empty()) {
    window_->SetFlag(ZControlFlag::MoveToScreenCenter, false);
    window_->UpdateWindow();
  }
  system.ShowNormal(*window_);
  system.InvalidateRect(*window_, nullptr);
  if (hostIdle_) system.AddModalIdle(this, hostIdle_);
  return true;
}

void ZEmbeddedEditor::Close() {
  if (platform_ == nullptr) return;
  ZWindowSystem& system = platform_->System();
  system.RemoveModalIdle(this);
  DeactivateOwnedWindows();
  if (window_->NativeRecord() != nullptr) {
    window_->SetNativeParent(0);
    system.DestroyNativeWindow(*window_);
  }
  platform_.reset();
}

void ZEmbeddedEditor::DeactivateOwnedWindows() {
  const std::vector<ZControl*> owned = window_->ownedWindows;
  for (ZControl* w : owned) {
    // A menu's modal loop is ended by the host's close itself (EndModalLoops).
    if (w->HasFlag(ZControlFlag::ModalWindow) && !w->HasFlag(ZControlFlag::ModelessShown)) continue;
    ZInputEvent inactive = ZInputEvent::ActivationChange(w, false);
    w->RouteEvent(inactive);
  }
}

bool ZEmbeddedEditor::IsOpen() const {
  return platform_ != nullptr && window_->NativeRecord() != nullptr;
}

void ZEmbeddedEditor::ConstrainSize(int32_t& width, int32_t& height) {
  if (!options_.resizable) {
    width = window_->size.x;
    height = window_->size.y;
    return;
  }
  width = std::max(width, options_.minimalSize.x);
  height = std::max(height, options_.minimalSize.y);
}

void ZEmbeddedEditor::Resize(int32_t width, int32_t height) {
  ConstrainSize(width, height);
  ApplySize(width, height);
  const double scale = platform_ != nullptr ? platform_->System().GetScaleFactor(*window_) : 1.0;
  unscaledWidth_ = window_->size.x / scale;
  unscaledHeight_ = window_->size.y / scale;
}

bool ZEmbeddedEditor::ResizeHostFrames(int32_t width, int32_t height) {
  if (!IsOpen()) return false;
  ZWindowSystem& system = platform_->System();
  return ::ResizeHostFrames(platform_->Services(), system.LoopCounter(),
                            system.GetNativeHandle(*window_), width, height);
}

void ZEmbeddedEditor::ApplySize(int32_t width, int32_t height) {
  const ZPoint before = window_->size;
  window_->size = {width, height};
  // The root window lays itself out for the new size (and may settle on another).
  window_->OnResize(before, window_->size);
  window_->UpdatePlacementTree();
  if (platform_ == nullptr) return;
  ZWindowSystem& system = platform_->System();
  system.SetSize(*window_, {0, 0, window_->size.x - 1, window_->size.y - 1});
  system.InvalidateRect(*window_, nullptr);
}

void ZEmbeddedEditor::RefreshContentScale() {
  if (platform_ == nullptr) return;
  ZWindowSystem& system = platform_->System();
  const double before = system.GetScaleFactor(*window_);
  if (unscaledWidth_ <= 0.0 || unscaledHeight_ <= 0.0) {
    unscaledWidth_ = window_->size.x / before;
    unscaledHeight_ = window_->size.y / before;
  }
  // Read first: a host that answers the window's own rescale with a resize writes them.
  const double unscaledWidth = unscaledWidth_;
  const double unscaledHeight = unscaledHeight_;
  system.RefreshScaleFactor(*window_);
  const double after = system.GetScaleFactor(*window_);
  if (std::fabs(after - before) < 1e-10) return;
  // The window rescaled itself from its present size; the size follows the unscaled one.
  int32_t width = static_cast<int32_t>(std::lround(unscaledWidth * after));
  int32_t height = static_cast<int32_t>(std::lround(unscaledHeight * after));
  ConstrainSize(width, height);
  ApplySize(width, height);
  unscaledWidth_ = unscaledWidth;
  unscaledHeight_ = unscaledHeight;
}

void ZEmbeddedEditor::Tick() {
  if (platform_ == nullptr) return;
  ZWindowSystem& system = platform_->System();
  // A host's idle that a modal loop called comes back here: the loop does the tick's work.
  if (system.InHostIdle()) return;
  // Input first, so that what it posts runs in this tick's work and is presented now.
  system.ProcessPendingMessages();
  system.OnHostTick();
  if (window_->context != nullptr) {
    // Every open editor's host timer comes here: the shared GUI object ticks once a period.
    window_->context->Windows().OnTimerDue();
  } else {
    try {
      RunGuiTick(nullptr, [this] { return ShownWindows(*window_); });
    } catch (const ZException&) {
      // The rest waits for the next tick.
    }
  }
  // A posted action may have closed the editor. What this tick changed is presented now, not
  // at the next tick.
  if (!IsOpen()) return;
  for (ZControl* w : ShownWindows(*window_)) system.UpdateWindow(*w);
}

std::vector<int> ZEmbeddedEditor::EventFds() {
  return platform_ != nullptr ? platform_->Services().EventFds() : std::vector<int>{};
}

void ZEmbeddedEditor::OnEventsReady() {
  if (platform_ != nullptr && !platform_->System().InHostIdle()) {
    platform_->System().ProcessPendingMessages();
  }
}

bool ZEmbeddedEditor::HostKeyEvent(int32_t kind, uint32_t keyCode, char16_t character) {
  if (!IsOpen()) return false;
  return platform_->System().HostKey(*window_, kind, keyCode, character);
}

uint8_t ZEmbeddedEditor::ModifierKeys() {
  return platform_ != nullptr ? uint8_t(platform_->Services().MouseAndModifierState()) : 0;
}

void ZEmbeddedEditor::InitializeForHost(bool fitToScreen) {
  ZControl& window = *window_;
  window.SetFlag(ZControlFlag::MoveToScreenCenter, false);
  window.SetFlag(ZControlFlag::AutoSaveState, false);
  window.SetFlag(ZControlFlag::CloseOnEscape, false);
  // The host's frame closes, sizes and hides the editor: the title bar offers help alone.
  window.titleOptions = ZControl::kShowHelp;
  window.SetFocus();
  if (fitToScreen && window.context != nullptr) {
    window.context->EnsureWindowFitsTheScreen(window, true, 0, 50);
  }
  window.BuildFocusOrder();
  window.Refresh();
}

void ZEmbeddedEditor::SetHostIdle(std::function<void()> idle) {
  hostIdle_ = std::move(idle);
  if (!IsOpen()) return;
  ZWindowSystem& system = platform_->System();
  system.RemoveModalIdle(this);
  if (hostIdle_) system.AddModalIdle(this, hostIdle_);
}

int32_t ZEmbeddedEditor::HostParameterAt(int32_t x, int32_t y) {
  return parameterFinder_ ? parameterFinder_({x, y}) : -1;
}

bool ZEmbeddedEditor::RunOffscreen(double scale,
                                   const std::function<bool(ZFakeWindowServices&)>& body) {
  if (IsOpen() || !(scale > 0.0)) return false;
  const ZPoint designSize = window_->size;
  const int32_t width = static_cast<int32_t>(std::lround(designSize.x * scale));
  const int32_t height = static_cast<int32_t>(std::lround(designSize.y * scale));
  if (width < 1 || height < 1) return false;
  auto fake = std::make_shared<ZFakeWindowServices>();
  PlatformSource saved = std::exchange(source_, [fake] {
    return std::make_shared<ZGuiPlatform>(fake);
  });
  bool done = false;
  try {
    if (Open(fake->AddForeignWindow({0, 0, width - 1, height - 1}, 0))) {
      // A scaled picture of the editor, not a size a host proposes: no minimum applies.
      ApplySize(width, height);
      // The face as it opens: painted, before any tick's work.
      platform_->System().OnHostTick();
      done = body(*fake);
    }
  } catch (...) {
    done = false;
  }
  Close();
  source_ = std::move(saved);
  // The editor keeps its own size: the picture was of a scaled copy.
  ApplySize(designSize.x, designSize.y);
  return done;
}

bool ZEmbeddedEditor::WriteScreenshot(const char* path, double scale, int32_t variant) {
  if (path == nullptr) return false;
  if (variant < 0) return WriteShownScreenshot(path, scale);
  if (!variantSelector_ || IsOpen()) return false;
  const ZPoint userSize = window_->size;
  bool done = false;
  try {
    const ZPoint design = variantSelector_(variant);
    if (design.x > 0 && design.y > 0) {
      ApplySize(design.x, design.y);
      done = WriteShownScreenshot(path, scale);
    }
  } catch (const ZException&) {
    done = false;
  }
  // The user's variant and size come back even when the other one failed to build.
  try {
    variantSelector_(-1);
  } catch (const ZException&) {
    done = false;
  }
  ApplySize(userSize.x, userSize.y);
  return done;
}

bool ZEmbeddedEditor::WriteShownScreenshot(const char* path, double scale) {
  return RunOffscreen(scale, [&](ZFakeWindowServices& fake) {
    if (fake.Frames().empty()) return false;
    const ZFakeWindowServices::Frame& frame = fake.Frames().back();
    ZBitmap bitmap(ZSize{frame.width, frame.height});
    std::memcpy(bitmap.Pixels(), frame.pixels.data(), frame.pixels.size() * sizeof(uint32_t));
    bitmap.SavePNG(ZString::FromUtf8(path));
    return true;
  });
}

bool ZEmbeddedEditor::WriteHelp(const char* folder, double scale) {
  if (folder == nullptr || !helpWriter_) return false;
  return RunOffscreen(scale, [&](ZFakeWindowServices& fake) {
    // The pictures come from the windows' own buffers: a copy of every frame presented for them
    // would never be read.
    fake.SetCaptureFrames(false);
    helpWriter_(*window_, ZString::FromUtf8(folder));
    return true;
  });
}
