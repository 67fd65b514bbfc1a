#pragma once

// ZVST2Editor: the plug-in's editor as a VST2 host sees it: the rectangle it asks for, the window
// it opens inside the host's, the idle calls that drive the GUI thread, and the keys it hands
// over.
//
// Threads: [main thread] every call, on the host's GUI thread.

#include <memory>

#include "platform/EmbeddedView.h"
#include "platform/vst2/Vst2Editor.h"

class ZVST2Editor final : public platform::vst2::AEffEditor {
 public:
  ZVST2Editor(platform::vst2::AudioEffect* effect, std::unique_ptr<platform::EmbeddedView> view);
  ~ZVST2Editor() override;

  bool getRect(platform::vst2::ERect** rect) override;
  bool open(void* parent) override;
  void close() override;
  bool isOpen() const override { return view_->IsOpen(); }
  void idle() override { view_->Tick(); }
  bool onKeyDown(platform::vst2::VstKeyCode& keyCode) override;
  bool onKeyUp(platform::vst2::VstKeyCode& keyCode) override;

 private:
  std::unique_ptr<platform::EmbeddedView> view_;
  platform::vst2::ERect rect_{};
};
