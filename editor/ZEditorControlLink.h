#pragma once
// ZEditorControlLink: an editor control as its multiparameter drives it (enabled, shown,
// repainted, its help text). The editor window owns the links; the control stays the window's.
//
// Threads: [main thread] everything.

#include "gui/ZControl.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "widgets/values/ZParameterBinding.h"

class ZEditorControlLink : public ZMultiParameterControl {
 public:
  // driven: the multiparameter the control's presses fire (a Trigger), its chosen entries set
  // (a menu) or its gestures also hold (a pad's second value), or null.
  explicit ZEditorControlLink(ZControl& control, ZMultiParameter* driven = nullptr)
      : control_(control), driven_(driven) {}

  void SetEnabled(bool enabled) override { control_.SetEnabled(enabled); }
  bool SetVisible(bool visible) override { return control_.SetVisible(visible); }
  void Invalidate() override { control_.Invalidate(); }
  void SetHelpText(const ZString& text) override { control_.SetHelpText(text); }

  // Listener of the parameter's deferred change: the control shows the new value.
  void OnParameterChanged(ZParameterEvent*) { control_.Invalidate(); }
  void OnPressed(ZControlEventPayload*) { driven_->OnButtonPressed(); }
  void OnStepChosen(ZControlEventPayload*) { driven_->OnStepChosen(); }
  // The control's edit gesture, as the driven multiparameter's too (the pad's second value).
  void OnGesture(ZControlEventPayload* payload) {
    ZParameterBinding::Forward(*driven_->GetValueParameter(), *payload);
  }

  ZControl& Control() const noexcept { return control_; }

 private:
  ZControl& control_;
  ZMultiParameter* driven_;
};
