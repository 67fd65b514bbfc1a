#pragma once

// ZAAXGUI: the AAX GUI object of one instance. It shows the plug-in's editor window in the
// host's view container (an X11 window on Linux) and destroys the window when it goes.
//
// Threads: [main thread] every operation.

#include "platform/aax/AaxEffectGUI.h"

class ZAudioPluginAAXAdapter;

class ZAAXGUI final : public platform::aax::AAX_CEffectGUI {
 public:
  ZAAXGUI() = default;
  ~ZAAXGUI() override;

  platform::aax::AAX_Result GetViewSize(platform::aax::AAX_Point* size) const override;
  ZAudioPluginAAXAdapter* EffectAdapter() const noexcept { return effectAdapter_; }
  // The instance goes before its GUI: nothing is shown or destroyed through it any more.
  void ForgetAdapter() noexcept { effectAdapter_ = nullptr; }

 protected:
  void CreateViewContents() override;
  void CreateViewContainer() override;
  void DeleteViewContainer() override;

 private:
  ZAudioPluginAAXAdapter* effectAdapter_ = nullptr;  // not owned
};
