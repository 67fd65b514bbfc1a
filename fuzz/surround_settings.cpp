// Loads outside bytes as a settings document into the surround settings, sets a plug-in up in
// the "Ambisonics" and "Surround" modes with them and processes a block: whatever the document
// holds, loading ends normally or in ZException (leaving the settings valid), the channel counts
// stay within the host's, and storing and loading again gives the same settings.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

class FuzzPlugin : public ZAudioPlugin {
 public:
  FuzzPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Fuzz"), ZString()}) {}
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    for (int32_t c = 0; c < ActiveChannelCount; ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = inputs[c][i] * 0.5f;
  }
};

constexpr int32_t kChannels = 16;
constexpr int32_t kBlock = 32;


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  FuzzPlugin plugin;
  plugin.MaxChannels = 64;
  plugin.Surround.Reset(plugin.MaxChannels);
  try {
    plugin.Surround.Store({ZStoreContext::kHashKeys, &document});
  } catch (const ZException&) {
  }
  const ZSurroundSettings& s = plugin.Surround;
  FuzzRequire(s.AmbisonicsOrder >= 0 && s.AmbisonicsOrder <= 7 && s.AmbisonicsCustomChannels >= 1);

  std::vector<std::vector<float>> buffers(2 * kChannels, std::vector<float>(kBlock, 0.25f));
  std::vector<float*> inputs, outputs;
  for (int32_t c = 0; c < kChannels; ++c) {
    inputs.push_back(buffers[static_cast<size_t>(c)].data());
    outputs.push_back(buffers[static_cast<size_t>(kChannels + c)].data());
  }
  for (int32_t mode : {11, 12}) {
    plugin.ChannelMode = mode;
    plugin.SetSampleRate(48000.0);
    plugin.SetChannelCount(kChannels);
    plugin.Setup();
    FuzzRequire(plugin.ProcessChannelCount <= kChannels && plugin.ActiveChannelCount >= 1 &&
          plugin.ActiveChannelCount <= plugin.ProcessChannelCount);
    plugin.ProcessBlock(inputs.data(), outputs.data(), kBlock, ZTransportInfo());
  }

  ZXMLItem stored(ZString("Settings"));
  plugin.Surround.Store({ZStoreContext::kStoring, &stored});
  ZSurroundSettings again;
  again.Reset(plugin.MaxChannels);
  again.Store({0, &stored});
  FuzzRequire(again.AmbisonicsOrder == s.AmbisonicsOrder &&
        again.AmbisonicsCustomChannels == s.AmbisonicsCustomChannels);
  for (int32_t c = 0; c < s.ChannelEnable.Count(); ++c) {
    FuzzRequire(again.ChannelEnable[c] == s.ChannelEnable[c]);
    // A volume within 1e-10 of unity (or not a number) is not stored and comes back as 1.
    const double a = again.ChannelGain[c];
    const double b = s.ChannelGain[c];
    FuzzRequire(a == b || std::fabs(a - b) < 1e-10 || std::isnan(b));
  }
  return 0;
}
