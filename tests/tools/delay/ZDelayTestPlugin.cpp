// The plug-in the render tool's tests build a second library around: it delays its input by a
// fixed number of samples and reports that delay as its latency, so that a host that aligns by
// the latency gets its input back unchanged.

#include <array>
#include <memory>

#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

class ZDelayTestPlugin : public ZAudioPlugin {
 public:
  static constexpr int32_t kDelay = 300;

  explicit ZDelayTestPlugin(const ZPluginCreationContext& context) : ZAudioPlugin(context) {
    MaxChannels = 2;
  }

  int32_t GetLatency() const override { return kDelay; }

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    for (int32_t i = 0; i < count; ++i) {
      for (int32_t c = 0; c < GetChannelCount(); ++c) {
        const float delayed = lines_[c][position_];
        lines_[c][position_] = inputs[c][i];
        outputs[c][i] = delayed;
      }
      position_ = (position_ + 1) % kDelay;
    }
  }

 private:
  std::array<std::array<float, kDelay>, 2> lines_{};
  int32_t position_ = 0;
};

}  // namespace

std::unique_ptr<ZAudioPlugin> CreatePlugin(const ZPluginCreationContext& context) {
  return std::make_unique<ZDelayTestPlugin>(context);
}
