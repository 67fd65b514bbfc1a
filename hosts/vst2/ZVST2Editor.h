#pragma once

// ZVST2Editor: the plug-in's editor as a VST2 host sees it: the rectangle it asks for, the
// plug-in window it opens inside the host's (the window stays the plug-in's between opens), the
// idle calls and the keys it hands over.
//
// Threads: [main thread] every call, on the host's GUI thread.

#include "platform/vst2/Vst2Editor.h"

class ZAudioPlugin;
class ZAudioPluginVSTAdapter;

class ZVST2Editor final : public platform::vst2::AEffEditor {
 public:
  ZVST2Editor(ZAudioPluginVSTAdapter& adapter, ZAudioPlugin& plugin);

  // Creates the plug-in window when it does not exist yet; a side of 4 pixels or less is 0.
  bool getRect(platform::vst2::ERect** rect) override;
  bool open(void* parent) override;
  void close() override;
  bool isOpen() const override;
  void idle() override;
  bool onKeyDown(platform::vst2::VstKeyCode& keyCode) override;
  bool onKeyUp(platform::vst2::VstKeyCode& keyCode) override;

 private:
  bool Key(platform::vst2::VstKeyCode& keyCode, bool down);

  ZAudioPluginVSTAdapter& adapter_;
  ZAudioPlugin& plugin_;
  // Why: each editor hands its own rectangle, so that two instances never overwrite each
  // other's size.
  platform::vst2::ERect rect_{};
};
