#pragma once
// ZPanelBinding: one control of a module panel bound to its parameter. The binding is the
// parameter's attached control while it lives: the parameter pushes enabled, visible and the
// on state through it. An edit of the control joins the parameter's value and processing side
// and reports the edit (so a host parameter reaches the host); a change from anywhere else,
// posted by the parameter, shows in the control at the next delivery.
//
// Threads: [main thread] everything.

#include <functional>

#include "core/ZEvent.h"
#include "plugin/parameters/ZParameter.h"

class ZControl;
struct ZControlEventPayload;

class ZPanelBinding : public ZEventLinks, public ZParameterControl {
 public:
  // shown: what the parameter's visible and enabled states apply to. edited: the control that
  // edits the parameter's own value object (knobs, value buttons) or, a check box, its state,
  // and fires its first change event after each edit; null when nothing edits it here.
  ZPanelBinding(ZParameter& parameter, ZControl& shown, ZControl* edited);
  // Detaches from the parameter when it is still attached here.
  ~ZPanelBinding() override;

  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;
  void SetOnState(bool on) override;

  // Shows the parameter's current value.
  void Show();

  ZParameter& Parameter() const noexcept { return parameter_; }
  ZControl& Control() const noexcept { return shown_; }
  // A further condition for showing the control (a group shown only on its own tab).
  std::function<bool()> alsoShown;
  ZControl* Edited() const noexcept { return edited_; }

 private:
  void OnControlChanged(ZControlEventPayload* payload);
  void OnParameterPosted(ZParameterEvent* event);

  ZParameter& parameter_;
  ZControl& shown_;
  ZControl* edited_;
  // Set while the binding writes the control itself, so that it does not hear its own write.
  bool showing_ = false;
};
