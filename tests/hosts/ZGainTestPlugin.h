#pragma once
// The small plug-in that the host tests build the shared library around: a gain with one host
// parameter that takes MIDI and echoes every note to the host, at the sample it arrived on.

#include <cstdint>
#include <vector>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"

class ZGainTestPlugin : public ZAudioPlugin {
 public:
  // The second text that makes the construction fail, for the hosts' error paths.
  static constexpr const char* kFailingSecondText = "fail";

  explicit ZGainTestPlugin(const ZPluginCreationContext& context);

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  void ProcessNote(ZMIDINoteEvent* event) override;
  void ProcessProgramChange(int32_t offset, double time, int8_t channel,
                            uint8_t program) override;
  void OnHostChannelInfoChanged() override { ++ChannelInfoChanges; }
  // An empty editor of this size and colour.
  bool PrepareEditor() override { return true; }
  std::unique_ptr<platform::EmbeddedView> CreatePluginWindow(const ZString& name) override;
  static constexpr int32_t kEditorWidth = 320;
  static constexpr int32_t kEditorHeight = 200;
  static constexpr uint32_t kEditorBackground = 0xFF2A6F4Du;

  ZNumberParameter Gain{ZValueRef<double>::Own(1.0), 0.0, 1.0};
  // What the in-process tests look at.
  std::vector<uint8_t> Programs;
  int ChannelInfoChanges = 0;
};
