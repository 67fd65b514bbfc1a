#include "hosts/vst3/ZVST3EditorView.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "hosts/ZHostGuard.h"
#include "hosts/ZHostKeys.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "platform/Fiber.h"

using namespace platform::vst3;

namespace {

int32_t ReportedSide(int32_t value) { return value <= 4 ? 0 : value; }

}  // namespace

// The editor's events and ticks run on a fiber of their own, so that a menu or dialog that the
// editor runs modally inside one of these calls can give the host its thread back while it
// waits: the host's next event or timer call resumes it where it waited. Without a fiber (no
// stack to be had) they run on the host's stack, and a modal loop waits there.
class ZVST3EditorView::RunLoopClient final : public RefCounted<IEventHandler, ITimerHandler> {
 public:
  explicit RunLoopClient(platform::EmbeddedView* editor)
      : editor_(editor), fiber_(platform::Fiber::Create()) {}
  tresult queryInterface(const TUID interfaceId, void** obj) override {
    return QueryInterface<IEventHandler, ITimerHandler>(this, interfaceId, obj);
  }
  void onFDIsSet(FileDescriptor /*fd*/) override {
    Turn("ZAudioPluginVST3Adapter::ZEditor::onFDIsSet",
         [](void* self) { static_cast<RunLoopClient*>(self)->editor_->OnEventsReady(); });
  }
  void onTimer() override {
    Turn("ZAudioPluginVST3Adapter::ZEditor::onTimer",
         [](void* self) { static_cast<RunLoopClient*>(self)->editor_->Tick(); });
  }
  // A modal loop waits on the fiber for the host's next call.
  bool ModalLoopWaiting() const { return fiber_ && fiber_->Suspended(); }
  // Ends the modal loops waiting on the fiber as cancelled and runs what called them to its
  // end, before the host changes what they show. A call from the fiber itself (the host
  // answering one of the editor's own calls) comes from what the loops run: they stay.
  void EndModalLoops() {
    if (ModalLoopWaiting()) Unwind();
  }
  // The editor goes: its modal loops end first, waiting or not (a host that closes the editor
  // in answer to one of the editor's calls: they end as they get control back).
  void Forget() {
    if (fiber_) Unwind();
    editor_ = nullptr;
  }

 private:
  ~RunLoopClient() override = default;
  // A suspended job goes on (its modal loop does both the events' and the tick's work), else
  // the call's own job starts on the fiber. Called back on the fiber while its job runs (a host
  // that answers one of the editor's calls with a run of its loop), the job runs in place.
  void Turn(const char* where, platform::Fiber::Job job) {
    if (editor_ == nullptr) return;
    // The host may let the client go while the job runs (it closes the editor in answer to
    // one of the editor's calls): the fiber stays until its job has left it.
    const auto keep = InterfacePtr<RunLoopClient>::Share(this);
    ZHostGuarded(where, [&] {
      if (fiber_ && fiber_->Suspended()) {
        fiber_->Resume();
      } else if (fiber_ && !fiber_->Busy()) {
        fiber_->Run(job, this);
      } else {
        job(this);
      }
    });
  }

  void Unwind() {
    ZHostGuarded("ZAudioPluginVST3Adapter::ZEditor::EndModalLoops", [&] { fiber_->Unwind(); });
  }

  platform::EmbeddedView* editor_;
  const std::unique_ptr<platform::Fiber> fiber_;
};

ZVST3EditorView::ZVST3EditorView(ZAudioPluginInterface& adapter, ZAudioPlugin& plugin)
    : adapter_(&adapter), plugin_(&plugin) {}

ZVST3EditorView::~ZVST3EditorView() { ForgetAdapter(); }

void ZVST3EditorView::ForgetAdapter() {
  if (plugin_ != nullptr) removed();
  adapter_ = nullptr;
  plugin_ = nullptr;
}

platform::EmbeddedView* ZVST3EditorView::Window() const {
  return plugin_ != nullptr ? plugin_->GetPluginWindow() : nullptr;
}

tresult ZVST3EditorView::queryInterface(const TUID interfaceId, void** obj) {
  return QueryInterface<IPlugView, IPlugViewContentScaleSupport, IParameterFinder,
                        IEditorScreenshot, IEditorWindowScreenshot, IEditorHelpExport>(
      this, interfaceId, obj);
}

tresult ZVST3EditorView::isPlatformTypeSupported(FIDString type) {
  return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue
                                                                                  : kResultFalse;
}

tresult ZVST3EditorView::attached(void* parent, FIDString type) {
  if (parent == nullptr || plugin_ == nullptr || isPlatformTypeSupported(type) != kResultTrue) {
    return kResultFalse;
  }
  return ZHostGuarded<tresult>("ZAudioPluginVST3Adapter::ZEditor::attached", kResultFalse, [&] {
    if (!plugin_->CreateEditor()) return kResultFalse;
    // Size reports raised while the window opens are not sent back to the host.
    int32_t idle = 0;
    const bool mine = adapter_->ResizeGuard().compare_exchange_strong(idle, 1);
    const bool opened = plugin_->CreateEditorNativeWindow(
        platform::WindowHandle(reinterpret_cast<uintptr_t>(parent)));
    if (opened) {
      plugin_->SetEditorOpen(true);
      Register(*Window());
    }
    if (mine) adapter_->ResizeGuard().store(0);
    return opened ? kResultOk : kResultFalse;
  });
}

void ZVST3EditorView::Register(platform::EmbeddedView& window) {
  Unregister();
  runLoop_ = frame_.Query<IRunLoop>();
  if (!runLoop_) return;
  client_ = InterfacePtr<RunLoopClient>::Adopt(new RunLoopClient(&window));
  for (int fd : window.EventFds()) runLoop_->registerEventHandler(client_.get(), fd);
  runLoop_->registerTimer(client_.get(), window.TickPeriodMs());
}

void ZVST3EditorView::Unregister() {
  if (client_) {
    client_->Forget();
    if (runLoop_) {
      runLoop_->unregisterTimer(client_.get());
      runLoop_->unregisterEventHandler(client_.get());
    }
  }
  client_ = {};
  runLoop_ = {};
}

bool ZVST3EditorView::ModalLoopWaiting() const { return client_ && client_->ModalLoopWaiting(); }

void ZVST3EditorView::EndModalLoops() {
  if (client_) client_->EndModalLoops();
}

tresult ZVST3EditorView::removed() {
  Unregister();
  ZHostGuarded<tresult>("ZAudioPluginVST3Adapter::ZEditor::removed", kResultFalse, [&] {
    if (Window() != nullptr) plugin_->SetEditorOpen(false);
    return kResultFalse;
  });
  return kResultOk;
}

tresult ZVST3EditorView::onWheel(float /*distance*/) { return kResultFalse; }

tresult ZVST3EditorView::Key(bool down, char16_t key, int16_t keyCode, const char* where) {
  platform::EmbeddedView* window = Window();
  // A modal window that waits has the keyboard: the host keeps its keys.
  if (window == nullptr || !window->IsOpen() || ModalLoopWaiting()) return kResultFalse;
  return ZHostGuarded<tresult>(where, kResultFalse, [&] {
    return ProcessVSTKeyDown(key, keyCode, *window, down) ? kResultOk : kResultFalse;
  });
}

tresult ZVST3EditorView::onKeyDown(char16_t key, int16_t keyCode, int16_t /*modifiers*/) {
  return Key(true, key, keyCode, "ZAudioPluginVST3Adapter::ZEditor::onKeyDown");
}

tresult ZVST3EditorView::onKeyUp(char16_t key, int16_t keyCode, int16_t /*modifiers*/) {
  return Key(false, key, keyCode, "ZAudioPluginVST3Adapter::ZEditor::onKeyUp");
}

tresult ZVST3EditorView::getSize(ViewRect* size) {
  if (size == nullptr) return kInvalidArgument;
  ZHostGuarded<tresult>("ZAudioPluginVST3Adapter::ZEditor::getSize", kResultFalse, [&] {
    if (plugin_ == nullptr || !plugin_->CreateEditor()) return kResultFalse;
    int32_t width = 0;
    int32_t height = 0;
    Window()->GetSize(width, height);
    *size = {0, 0, ReportedSide(width), ReportedSide(height)};
    return kResultOk;
  });
  return kResultOk;
}

tresult ZVST3EditorView::onSize(ViewRect* newSize) {
  if (newSize == nullptr) return kInvalidArgument;
  platform::EmbeddedView* window = Window();
  if (window == nullptr || !plugin_->GetSharedSettings().EditorOpen) return kResultFalse;
  EndModalLoops();
  return ZHostGuarded<tresult>("ZAudioPluginVST3Adapter::ZEditor::onSize", kResultFalse, [&] {
    hostSizeRequestsAllowed_ = false;
    try {
      window->Resize(newSize->getWidth(), newSize->getHeight());
    } catch (...) {
      hostSizeRequestsAllowed_ = true;
      throw;
    }
    hostSizeRequestsAllowed_ = true;
    return kResultOk;
  });
}

tresult ZVST3EditorView::onFocus(TBool /*state*/) { return kResultFalse; }

tresult ZVST3EditorView::setFrame(IPlugFrame* frame) {
  frame_ = InterfacePtr<IPlugFrame>::Share(frame);
  return kResultOk;
}

tresult ZVST3EditorView::canResize() {
  platform::EmbeddedView* window = Window();
  return window == nullptr || window->CanResize() ? kResultTrue : kResultFalse;
}

tresult ZVST3EditorView::checkSizeConstraint(ViewRect* rect) {
  if (rect == nullptr) return kInvalidArgument;
  platform::EmbeddedView* window = Window();
  if (window == nullptr) return kResultFalse;
  return ZHostGuarded<tresult>("ZAudioPluginVST3Adapter::ZEditor::checkSizeConstraint",
                               kResultFalse, [&] {
                                 int32_t width = rect->getWidth();
                                 int32_t height = rect->getHeight();
                                 window->ConstrainSize(width, height);
                                 rect->right = rect->left + width;
                                 rect->bottom = rect->top + height;
                                 return kResultOk;
                               });
}

tresult ZVST3EditorView::setContentScaleFactor(ScaleFactor /*factor*/) {
  // The host's factor is not used: the editor scales by the scale of the monitor that shows it,
  // which the host's call is a sign to read again.
  platform::EmbeddedView* window = Window();
  if (window == nullptr || !frame_) return kResultFalse;
  EndModalLoops();
  // The window reports the sizes its rescale passes through (one a layout at the old scale
  // cut to the screen); the host is asked only for the size it settles on.
  viewResizing_ = true;
  const tresult result = ZHostGuarded<tresult>(
      "ZAudioPluginVST3Adapter::ZEditor::setContentScaleFactor", kResultFalse, [&] {
        window->RefreshContentScale();
        int32_t width = 0;
        int32_t height = 0;
        window->GetSize(width, height);
        ViewRect rect{0, 0, width, height};
        frame_->resizeView(this, &rect);
        return kResultOk;
      });
  viewResizing_ = false;
  return result;
}

bool ZVST3EditorView::ChangeEditorSize(int32_t width, int32_t height) {
  if (viewResizing_) return true;
  if (Window() == nullptr) return false;
  int32_t idle = 0;
  if (!adapter_->ResizeGuard().compare_exchange_strong(idle, 1)) return false;
  if (!frame_) {
    adapter_->ResizeGuard().store(0);
    return false;
  }
  ViewRect rect{0, 0, width, height};
  viewResizing_ = true;
  // A change that comes from the host's own onSize is not asked back.
  const bool agreed = !hostSizeRequestsAllowed_ || frame_->resizeView(this, &rect) == kResultOk;
  viewResizing_ = false;
  adapter_->ResizeGuard().store(0);
  return agreed;
}

tresult ZVST3EditorView::writeScreenshot(const char8* path, double scale, int32 variant) {
  if (path == nullptr || !(scale > 0.0)) return kInvalidArgument;
  return ZHostGuarded<tresult>(
      "ZAudioPluginVST3Adapter::ZEditor::writeScreenshot", kResultFalse, [&] {
        if (plugin_ == nullptr || !plugin_->CreateEditor()) return kResultFalse;
        return Window()->WriteScreenshot(path, scale, variant) ? kResultOk : kResultFalse;
      });
}

tresult ZVST3EditorView::writeWindowScreenshot(const char8* path, const char8* window) {
  if (path == nullptr || window == nullptr) return kInvalidArgument;
  return ZHostGuarded<tresult>(
      "ZAudioPluginVST3Adapter::ZEditor::writeWindowScreenshot", kResultFalse, [&] {
        if (plugin_ == nullptr) return kResultFalse;
        switch (plugin_->WriteEditorWindowScreenshot(path, window)) {
          case ZAudioPlugin::WindowShot::kWritten:
            return kResultOk;
          case ZAudioPlugin::WindowShot::kUnknownWindow:
            return kInvalidArgument;
          case ZAudioPlugin::WindowShot::kFailed:
            break;
        }
        return kResultFalse;
      });
}

tresult ZVST3EditorView::writeHelp(const char8* folder, double scale) {
  if (folder == nullptr || !(scale > 0.0)) return kInvalidArgument;
  return ZHostGuarded<tresult>("ZAudioPluginVST3Adapter::ZEditor::writeHelp", kResultFalse, [&] {
    if (plugin_ == nullptr || !plugin_->CreateEditor()) return kResultFalse;
    return Window()->WriteHelp(folder, scale) ? kResultOk : kResultFalse;
  });
}

tresult ZVST3EditorView::findParameter(int32 xPos, int32 yPos, ParamID& resultTag) {
  platform::EmbeddedView* window = Window();
  if (window == nullptr) return kResultFalse;
  return ZHostGuarded<tresult>("ZAudioPluginVST3Adapter::ZEditor::findParameter", kResultFalse,
                               [&] {
                                 const int32_t index = window->HostParameterAt(xPos, yPos);
                                 if (index < 0) return kResultFalse;
                                 resultTag = static_cast<ParamID>(index);
                                 return kResultOk;
                               });
}
