// The plug-in the render tool's tests build a second library around: it delays its input by a
// number of samples (the "Delay" parameter, 300 unless set) and reports that delay as its
// latency, so that a host that aligns by the latency gets its input back unchanged. Like a
// module, it takes a new delay with its next block's re-setup, and only then reports it.

#include <array>
#include <cmath>
#include <memory>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

class ZDelayTestPlugin : public ZAudioPlugin {
 public:
  static constexpr int32_t kDefaultDelay = 300;
  static constexpr int32_t kMaxDelay = 1000;

  explicit ZDelayTestPlugin(const ZPluginCreationContext& context) : ZAudioPlugin(context) {
    MaxChannels = 2;
    MultiParameterCount = 0;
    ZParameter::SetupSimple(Delay, this, ZString("Delay"), ZString(), ZString());
  }

  int32_t GetLatency() const override { return delay_; }

  void ResetProcessing() override {
    ZAudioPlugin::ResetProcessing();
    delay_ = static_cast<int32_t>(std::lround(Delay.GetProcessingNumber()));
    for (auto& line : lines_) line.fill(0.0f);
    position_ = 0;
  }

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    for (int32_t i = 0; i < count; ++i) {
      for (int32_t c = 0; c < GetChannelCount(); ++c) {
        const int32_t read = (position_ + kMaxDelay + 1 - delay_) % (kMaxDelay + 1);
        lines_[c][position_] = inputs[c][i];
        outputs[c][i] = lines_[c][read];
      }
      position_ = (position_ + 1) % (kMaxDelay + 1);
    }
  }

  ZNumberParameter Delay{ZValueRef<double>::Own(kDefaultDelay), 0.0, kMaxDelay};

 private:
  std::array<std::array<float, kMaxDelay + 1>, 2> lines_{};
  int32_t position_ = 0;
  int32_t delay_ = kDefaultDelay;
};

}  // namespace

std::unique_ptr<ZAudioPlugin> CreatePlugin(const ZPluginCreationContext& context) {
  return std::make_unique<ZDelayTestPlugin>(context);
}
