#pragma once

// ZPluginWindow: the root window of a plug-in's editor, the window a host embeds. It runs the
// plug-in's editor updates from the GUI tick, tells the host adapter when its size changes, and
// knows which hosts take keyboard input away from plug-in windows and the tempo its host plays.
//
// Threads: [main thread] everything, on the host's GUI thread.

#include "gui/ZControl.h"
#include "gui/ZWindowSystem.h"
#include "widgets/dialogs/ZHostTempoSource.h"
#include "widgets/values/ZParameterBinding.h"

class ZAudioPlugin;
class ZParameter;
struct ZGuiTickPayload;

class ZPluginWindow : public ZControl, public ZHostTempoSource {
 public:
  // parent: the GUI context's root control, or null for a free-standing editor window.
  ZPluginWindow(ZControl* parent, const ZString& name, ZAudioPlugin& plugin);
  ~ZPluginWindow() override;

  // A size that differs from the last one reported goes to the host adapter.
  void OnResize(ZPoint oldSize, ZPoint newSize) override;
  // A size the editor wants (a zoom): asked of the host through its resize call first; the
  // window takes it when the host agrees and has not resized the view itself, and keeps its
  // size when the host refuses. Without a host the window takes it. True when taken.
  bool RequestSize(ZPoint target);
  // The host closes the editor, not a key or a click inside it.
  void Close() override {}

  // Switches plug-in keyboard input off in system when the plug-in's host wants that.
  void ApplyHostSettings(ZWindowSystem& system) const;

  // The "PARA" attachment: the parameter a control of the window shows (not owned).
  static constexpr uint32_t kParameterTag = ZParameterBinding::kParameterTag;
  static void AttachParameter(ZControl& control, ZParameter& parameter);
  // The host index of the parameter attached to the deepest control at point, or -1 (no such
  // control, none attached, or not a host parameter).
  int32_t HostParameterAt(ZPoint point);

  ZAudioPlugin& Plugin() const noexcept { return plugin_; }
  // The tempo the plug-in last heard from its host, for the values typed in its windows.
  double HostTempo() const override;
  ZPoint ReportedSize() const noexcept { return reportedSize_; }

 private:
  void OnGuiTick(ZGuiTickPayload* payload);

  ZAudioPlugin& plugin_;
  ZPoint reportedSize_{0, 0};
  bool hostKeepsKeyboard_ = false;
};
