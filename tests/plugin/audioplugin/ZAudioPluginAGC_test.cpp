#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "tests/core/ZTempHome.h"

namespace {

constexpr double kAgcPluginRate = 48000.0;
constexpr int32_t kAgcPluginBlock = 512;

// Adds 12 dB of gain.
class LoudPlugin : public ZAudioPlugin {
 public:
  LoudPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Loud"), ZString()}) {}

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = 3.981071705534972f * inputs[c][i];
  }
};

// Mean power of stereo noise blocks in and out, from `from` blocks on.
struct Powers {
  double in = 0.0;
  double out = 0.0;
};

Powers RunNoise(ZAudioPlugin& plugin, int32_t blocks, int32_t from) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
  std::vector<float> in[2], out[2];
  Powers p;
  for (int32_t b = 0; b < blocks; ++b) {
    for (int32_t c = 0; c < 2; ++c) {
      in[c].resize(kAgcPluginBlock);
      for (float& v : in[c]) v = uniform(rng);
      out[c].assign(kAgcPluginBlock, 0.0f);
    }
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    plugin.ProcessBlock(inputs, outputs, kAgcPluginBlock, ZTransportInfo{});
    if (b < from) continue;
    for (int32_t c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < kAgcPluginBlock; ++i) {
        p.in += static_cast<double>(in[c][i]) * in[c][i];
        p.out += static_cast<double>(out[c][i]) * out[c][i];
      }
    }
  }
  return p;
}

TEST(ZAudioPluginAGC, APluginWithTwelveDecibelsOfGainOutputsTheInputLoudness) {
  LoudPlugin plugin;
  plugin.SetSampleRate(kAgcPluginRate);
  plugin.HostMaxBlockSize = kAgcPluginBlock;
  plugin.SetChannelCount(2);
  plugin.AGC = 1;
  plugin.Setup();
  // One second to settle, then two seconds measured.
  const int32_t second = static_cast<int32_t>(kAgcPluginRate) / kAgcPluginBlock;
  const Powers p = RunNoise(plugin, 3 * second, second);
  EXPECT_NEAR(10.0 * std::log10(p.out / p.in), 0.0, 0.5);

  // With the switch off the gain is heard.
  plugin.AGC = 0;
  plugin.Setup();
  const Powers off = RunNoise(plugin, second, 0);
  EXPECT_NEAR(10.0 * std::log10(off.out / off.in), 12.0, 0.01);
}

}  // namespace
