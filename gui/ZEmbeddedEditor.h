#pragma once

// ZEmbeddedEditor: the plug-in editor as a host embeds it: its window lives inside the host's
// window at the origin, and the host's timer or idle call and run loop drive the GUI thread.

#include <functional>
#include <memory>

#include "gui/ZEditorWindow.h"
#include "gui/ZGuiPlatform.h"
#include "platform/EmbeddedView.h"

class ZEmbeddedEditor final : public platform::EmbeddedView {
 public:
  struct Options {
    ZPoint size{1000, 700};
    ZPoint minimalSize{100, 70};
    uint32_t background = 0xFF000000u;
    bool resizable = true;
    uint32_t tickPeriodMs = 33;
  };

  // Where the window system comes from: taken when the editor opens, let go when it closes, so
  // that a closed editor holds no display connection.
  using PlatformSource = std::function<std::shared_ptr<ZGuiPlatform>()>;

  explicit ZEmbeddedEditor(const Options& options, PlatformSource source = &ZGuiPlatform::Shared);
  ~ZEmbeddedEditor() override;

  void GetSize(int32_t& width, int32_t& height) override;
  bool Open(platform::WindowHandle parent) override;
  void Close() override;
  bool IsOpen() const override;
  bool CanResize() const override { return options_.resizable; }
  void ConstrainSize(int32_t& width, int32_t& height) override;
  void Resize(int32_t width, int32_t height) override;
  void SetContentScale(double scale) override;
  void Tick() override;
  uint32_t TickPeriodMs() const override { return options_.tickPeriodMs; }
  std::vector<int> EventFds() override;
  void OnEventsReady() override;
  bool HostKey(bool down, uint32_t virtualKey, char16_t character) override;

  ZEditorWindow& Window() noexcept { return window_; }

 private:
  PlatformSource source_;
  std::shared_ptr<ZGuiPlatform> platform_;
  Options options_;
  ZEditorWindow window_;
};
