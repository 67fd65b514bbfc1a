#include "hosts/vst3/ZVST3EditorView.h"

#include <cstring>

using namespace platform::vst3;

class ZVST3EditorView::RunLoopClient final : public RefCounted<IEventHandler, ITimerHandler> {
 public:
  explicit RunLoopClient(platform::EmbeddedView* editor) : editor_(editor) {}
  tresult queryInterface(const TUID interfaceId, void** obj) override {
    return QueryInterface<IEventHandler, ITimerHandler>(this, interfaceId, obj);
  }
  void onFDIsSet(FileDescriptor /*fd*/) override {
    if (editor_ != nullptr) editor_->OnEventsReady();
  }
  void onTimer() override {
    if (editor_ != nullptr) editor_->Tick();
  }
  void Forget() { editor_ = nullptr; }

 private:
  ~RunLoopClient() override = default;
  platform::EmbeddedView* editor_;
};

ZVST3EditorView::ZVST3EditorView(std::unique_ptr<platform::EmbeddedView> editor)
    : editor_(std::move(editor)) {}

ZVST3EditorView::~ZVST3EditorView() {
  Unregister();
  editor_->Close();
}

tresult ZVST3EditorView::queryInterface(const TUID interfaceId, void** obj) {
  return QueryInterface<IPlugView, IPlugViewContentScaleSupport>(this, interfaceId, obj);
}

tresult ZVST3EditorView::isPlatformTypeSupported(FIDString type) {
  return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue
                                                                                 : kResultFalse;
}

tresult ZVST3EditorView::attached(void* parent, FIDString type) {
  if (parent == nullptr || isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
  if (!editor_->Open(platform::WindowHandle(reinterpret_cast<uintptr_t>(parent)))) {
    return kResultFalse;
  }
  Unregister();
  runLoop_ = frame_.Query<IRunLoop>();
  if (runLoop_) {
    client_ = InterfacePtr<RunLoopClient>::Adopt(new RunLoopClient(editor_.get()));
    for (int fd : editor_->EventFds()) runLoop_->registerEventHandler(client_.get(), fd);
    runLoop_->registerTimer(client_.get(), editor_->TickPeriodMs());
  }
  return kResultOk;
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

tresult ZVST3EditorView::removed() {
  Unregister();
  editor_->Close();
  return kResultOk;
}

tresult ZVST3EditorView::onWheel(float /*distance*/) { return kResultFalse; }

tresult ZVST3EditorView::Key(bool down, char16_t key) {
  const uint32_t virtualKey = platform::VirtualKeyOfHostCharacter(key);
  return editor_->IsOpen() && editor_->HostKey(down, virtualKey, key) ? kResultTrue
                                                                      : kResultFalse;
}

tresult ZVST3EditorView::onKeyDown(char16_t key, int16_t /*keyCode*/, int16_t /*modifiers*/) {
  return Key(true, key);
}

tresult ZVST3EditorView::onKeyUp(char16_t key, int16_t /*keyCode*/, int16_t /*modifiers*/) {
  return Key(false, key);
}

tresult ZVST3EditorView::getSize(ViewRect* size) {
  if (size == nullptr) return kInvalidArgument;
  int32_t width = 0;
  int32_t height = 0;
  editor_->GetSize(width, height);
  *size = {0, 0, width, height};
  return kResultOk;
}

tresult ZVST3EditorView::onSize(ViewRect* newSize) {
  if (newSize == nullptr) return kInvalidArgument;
  editor_->Resize(newSize->getWidth(), newSize->getHeight());
  return kResultOk;
}

tresult ZVST3EditorView::onFocus(TBool /*state*/) { return kResultOk; }

tresult ZVST3EditorView::setFrame(IPlugFrame* frame) {
  frame_ = InterfacePtr<IPlugFrame>::Share(frame);
  return kResultOk;
}

tresult ZVST3EditorView::canResize() { return editor_->CanResize() ? kResultTrue : kResultFalse; }

tresult ZVST3EditorView::checkSizeConstraint(ViewRect* rect) {
  if (rect == nullptr) return kInvalidArgument;
  int32_t width = rect->getWidth();
  int32_t height = rect->getHeight();
  editor_->ConstrainSize(width, height);
  rect->right = rect->left + width;
  rect->bottom = rect->top + height;
  return kResultTrue;
}

tresult ZVST3EditorView::setContentScaleFactor(ScaleFactor factor) {
  if (!(factor > 0.0f)) return kResultFalse;
  editor_->SetContentScale(double(factor));
  return kResultOk;
}
