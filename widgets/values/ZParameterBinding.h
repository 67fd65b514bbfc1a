#pragma once
// ZParameterBinding: ties a plug-in parameter to the control that shows it. Edits in the control
// become parameter changes (as the parameter's binding flags ask), changes of the parameter made
// elsewhere (automation, presets, modulation) refresh the control once they reach the GUI thread,
// and the control can find its parameter again through its "PARA" extension entry. A value
// control's edit gesture (its gesture event) reaches the parameter as its value notification,
// with the press or release as the mouse event, which a host parameter turns into the host's
// edit gesture.
//
// The control owns one link (its "PLNK" entry): binding another parameter replaces it, and with
// it every listener of the earlier binding.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "gui/ZControl.h"

class ZParameter;
struct ZParameterEvent;

class ZParameterBinding final : public ZEventLinks, public ZExtensionObject {
 public:
  // The parameter's entry: the four bytes "PARA", read as a little-endian int32.
  static constexpr uint32_t kParameterTag = 0x41524150;
  // The link object's entry ("PLNK").
  static constexpr uint32_t kLinkTag = 0x4B4E4C50;
  // Binding flags, in the parameter's flags A.
  static constexpr uint8_t kFollowsControl = 0x04;
  static constexpr uint8_t kForwardsControlEvent = 0x02;

  // Binds the parameter to the control; a control that had a parameter gets the new one.
  // Throws ZException "No free attachment slot." when every extension entry holds other tags
  // (the control is left as it was).
  static void AttachControl(ZParameter& parameter, ZControl& control);
  // The same with binding flags of the caller's own (an editor that edits every parameter it
  // shows binds with kFollowsControl whatever the parameter's flags A say).
  static void AttachControl(ZParameter& parameter, ZControl& control, uint8_t bindingFlags);
  // A control's notification or gesture as the parameter's value notification; the payload's
  // extra is the datum (a gesture's ZParameterMouseEvent).
  static void Forward(ZParameter& parameter, const ZControlEventPayload& payload);
  // The parameter in the control's "PARA" entry, or null.
  static ZParameter* FindParameter(const ZControl& control) noexcept;

  ZParameterBinding(ZParameter& parameter, ZControl& control) noexcept
      : parameter_(parameter), control_(control) {}

  ZParameter& Parameter() const noexcept { return parameter_; }

  // The control's on-change: the parameter takes over what the control wrote (a check box:
  // on is 1, off 0).
  void OnControlChanged(ZControlEventPayload* payload);
  // The control's notification or gesture, fired again as the parameter's value notification.
  void ForwardControlEvent(ZControlEventPayload* payload);
  // The parameter's posted change: the control shows the value again (a check box its on
  // state, without notifying).
  void OnParameterPosted(ZParameterEvent* payload);

 private:
  // The parameter hears a gesture's press or release (ZParameterMouseEvent kinds).
  void NotifyGesture(int32_t kind);

  ZParameter& parameter_;
  ZControl& control_;
};
