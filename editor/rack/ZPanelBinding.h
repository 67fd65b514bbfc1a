#pragma once
// ZPanelBinding: one control of a module panel bound to its parameter. The value goes through
// ZParameterBinding (an edit becomes the parameter's change and, for a host parameter, reaches
// the host; a change from anywhere else shows at the next delivery); this object is the
// parameter's attached control on top of it, through which the parameter pushes its enabled,
// visible and on states.
//
// Threads: [main thread] everything.

#include <functional>

#include "core/ZEvent.h"
#include "plugin/parameters/ZParameter.h"

class ZControl;

class ZPanelBinding : public ZEventLinks, public ZParameterControl {
 public:
  // shown: what the parameter's visible and enabled states apply to. edited: the control that
  // edits the parameter (a knob or value button over its value object, a check box over its on
  // state); null when nothing edits it here.
  ZPanelBinding(ZParameter& parameter, ZControl& shown, ZControl* edited);
  // Detaches from the parameter when it is still attached here.
  ~ZPanelBinding() override;

  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;
  void SetOnState(bool on) override;

  ZParameter& Parameter() const noexcept { return parameter_; }
  ZControl& Control() const noexcept { return shown_; }
  // A further condition for showing the control (a group shown only on its own tab).
  std::function<bool()> alsoShown;

 private:
  void OnParameterPosted(ZParameterEvent* event);

  ZParameter& parameter_;
  ZControl& shown_;
  ZControl* edited_;
};
