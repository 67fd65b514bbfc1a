#pragma once

// ZEmbeddedEditor: the plug-in editor as a host embeds it: its root window lives inside the
// host's window at the origin, and the host's timer or idle call and run loop drive the GUI
// thread. The root window outlives any number of opens and closes.

#include <functional>
#include <memory>

#include "gui/ZControl.h"
#include "gui/ZGuiPlatform.h"
#include "platform/EmbeddedView.h"

class ZFakeWindowServices;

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

  // An editor that paints the background colour and holds no controls.
  explicit ZEmbeddedEditor(const Options& options, PlatformSource source = &ZGuiPlatform::Shared);
  // An editor around its root window, which takes options.size.
  ZEmbeddedEditor(std::unique_ptr<ZControl> window, const Options& options,
                  PlatformSource source = &ZGuiPlatform::Shared);
  ~ZEmbeddedEditor() override;

  void GetSize(int32_t& width, int32_t& height) override;
  bool Open(platform::WindowHandle parent) override;
  void Close() override;
  bool IsOpen() const override;
  bool CanResize() const override { return options_.resizable; }
  void ConstrainSize(int32_t& width, int32_t& height) override;
  void Resize(int32_t width, int32_t height) override;
  bool ResizeHostFrames(int32_t width, int32_t height) override;
  void RefreshContentScale() override;
  // The GUI tick (ZGuiTick.h): the GUI object's for a window of a module, else one over the
  // window and the shown windows it owns; then what it changed in them is painted.
  void Tick() override;
  uint32_t TickPeriodMs() const override { return options_.tickPeriodMs; }
  std::vector<int> EventFds() override;
  void OnEventsReady() override;
  bool HostKeyEvent(int32_t kind, uint32_t keyCode, char16_t character) override;
  uint8_t ModifierKeys() override;
  void InitializeForHost(bool fitToScreen) override;
  // On a scripted window system of its own, whatever the editor's source. A variant needs the
  // variant selector.
  bool WriteScreenshot(const char* path, double scale, int32_t variant) override;
  // The same window system, with the help writer; false without one.
  bool WriteHelp(const char* folder, double scale) override;
  int32_t HostParameterAt(int32_t x, int32_t y) override;
  // Given to the window system's modal loops while the editor is open.
  void SetHostIdle(std::function<void()> idle) override;
  // What knows the parameters behind the window's controls (the layer above this one).
  void SetParameterFinder(std::function<int32_t(ZPoint)> finder) {
    parameterFinder_ = std::move(finder);
  }

  // What writes the window's HTML help into a folder (the layer above this one); it throws
  // ZException on failure.
  using HelpWriter = std::function<void(ZControl& window, const ZString& folder)>;
  void SetHelpWriter(HelpWriter writer) { helpWriter_ = std::move(writer); }

  // What shows a face variant in the window (the layer above this one): it builds variant n
  // without storing the choice and returns its design size, (0, 0) when there is none; -1 goes
  // back to the user's. It throws ZException.
  using VariantSelector = std::function<ZPoint(int32_t variant)>;
  void SetVariantSelector(VariantSelector selector) { variantSelector_ = std::move(selector); }

  // Where the next opening takes its window system from (a host's own, or a scripted one).
  void SetPlatformSource(PlatformSource source) { source_ = std::move(source); }

  // The editor opened on a scripted window system of its own at its size, painted once, and
  // body run over its window; false when it cannot open (it is open in a host) or body fails
  // or throws.
  bool RunOffscreenWith(const std::function<bool(ZControl& window)>& body) {
    return RunOffscreen(1.0, [&](ZFakeWindowServices&) { return body(*window_); });
  }

  ZControl& Window() noexcept { return *window_; }
  // The window system while the editor is open, else null.
  ZGuiPlatform* Platform() const noexcept { return platform_.get(); }

 private:
  // Deactivates every window the editor opened (a value entry), so that no control of theirs
  // keeps a timer on the window system that goes with the editor's closing: a focused edit
  // stops its caret's blink.
  void DeactivateOwnedWindows();
  // The window at this size as it stands, laid out and presented.
  void ApplySize(int32_t width, int32_t height);
  // Opens the editor on a scripted window system at scale times its size, paints it once and
  // runs body with that window system; false when it cannot open or body fails (or says so).
  bool RunOffscreen(double scale, const std::function<bool(ZFakeWindowServices&)>& body);
  bool WriteShownScreenshot(const char* path, double scale);

  PlatformSource source_;
  std::shared_ptr<ZGuiPlatform> platform_;
  Options options_;
  std::unique_ptr<ZControl> window_;
  std::function<int32_t(ZPoint)> parameterFinder_;
  std::function<void()> hostIdle_;
  HelpWriter helpWriter_;
  VariantSelector variantSelector_;
  // The size at scale 1 that the last host or plug-in resize gave: a content scale and back
  // comes back to it exactly, whatever bounds the scaled sizes met on the way. 0: none yet.
  double unscaledWidth_ = 0.0;
  double unscaledHeight_ = 0.0;
};
