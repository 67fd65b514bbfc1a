#pragma once
// A plug-in whose editor window is a recording view; it counts the windows it made.

#include <memory>
#include <stdexcept>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "tests/hosts/ZRecordingView.h"

class ZEditorTestPlugin : public ZAudioPlugin {
 public:
  ZEditorTestPlugin()
      : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()}) {
    ZParameter::SetupSimple(gain, this, "Output Gain", "Gain", {});
  }
  void ProcessBasicPlugin(float**, float**, int32_t) override {}
  bool PrepareEditor() override { return hasEditor; }
  std::unique_ptr<platform::EmbeddedView> CreatePluginWindow(const ZString&) override {
    ++windowsMade;
    if (failCreation) throw std::runtime_error("no window");
    auto view = std::make_unique<ZRecordingView>();
    view->width = width;
    return view;
  }
  ZRecordingView& View() { return static_cast<ZRecordingView&>(*GetPluginWindow()); }

  ZNumberParameter gain{ZValueRef<double>::Own(0.25), 0.0, 1.0};
  bool hasEditor = true;
  bool failCreation = false;
  int32_t width = 640;
  int windowsMade = 0;
};
