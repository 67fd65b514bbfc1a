#include "gui/ZEmbeddedEditor.h"

#include <algorithm>

#include "gui/ZNativeWindow.h"

ZEmbeddedEditor::ZEmbeddedEditor(const Options& options, PlatformSource source)
    : source_(std::move(source)), options_(options), window_(options.size, options.background) {}

ZEmbeddedEditor::~ZEmbeddedEditor() { Close(); }

void ZEmbeddedEditor::GetSize(int32_t& width, int32_t& height) {
  width = options_.size.x;
  height = options_.size.y;
}

bool ZEmbeddedEditor::Open(platform::WindowHandle parent) {
  Close();
  platform_ = source_();
  if (platform_ == nullptr) return false;
  ZWindowSystem& system = platform_->System();
  system.CreateNativeWindow(window_, window_.TitleText(), false, {}, options_.size, true);
  if (system.GetNativeHandle(window_) == 0) {
    Close();
    return false;
  }
  // Embedded from now on: dialogs over the editor are no free windows.
  window_.SetNativeParent(parent);
  system.ShowNormal(window_);
  system.InvalidateRect(window_, nullptr);
  return true;
}

void ZEmbeddedEditor::Close() {
  if (platform_ == nullptr) return;
  platform_->System().DestroyNativeWindow(window_);
  platform_.reset();
}

bool ZEmbeddedEditor::IsOpen() const { return platform_ != nullptr && window_.HasNativeWindow(); }

void ZEmbeddedEditor::ConstrainSize(int32_t& width, int32_t& height) {
  if (!options_.resizable) {
    width = options_.size.x;
    height = options_.size.y;
    return;
  }
  width = std::max(width, options_.minimalSize.x);
  height = std::max(height, options_.minimalSize.y);
}

void ZEmbeddedEditor::Resize(int32_t width, int32_t height) {
  ConstrainSize(width, height);
  options_.size = {width, height};
  window_.SetSize(options_.size);
  if (platform_ == nullptr) return;
  ZWindowSystem& system = platform_->System();
  system.SetSize(window_, {0, 0, width - 1, height - 1});
  system.InvalidateRect(window_, nullptr);
}

void ZEmbeddedEditor::SetContentScale(double scale) {
  if (platform_ != nullptr) platform_->System().SetHostScale(window_, scale);
}

void ZEmbeddedEditor::Tick() {
  if (platform_ != nullptr) platform_->System().OnHostTick();
}

std::vector<int> ZEmbeddedEditor::EventFds() {
  return platform_ != nullptr ? platform_->Services().EventFds() : std::vector<int>{};
}

void ZEmbeddedEditor::OnEventsReady() {
  if (platform_ != nullptr) platform_->System().ProcessPendingMessages();
}

bool ZEmbeddedEditor::HostKey(bool down, uint32_t virtualKey, char16_t character) {
  if (!IsOpen()) return false;
  ZWindowSystem& system = platform_->System();
  const bool used = system.HostKey(window_, down ? ZInputEvent::kKeyDown : ZInputEvent::kKeyUp,
                                   virtualKey, 0);
  if (!down || character == 0) return used;
  return system.HostKey(window_, ZInputEvent::kCharacter, 0, character) || used;
}
