#include "plugin/audioplugin/ZPluginOversamplingFilter.h"

#include <vector>

#include "dsp/blocks/ZOversampler.h"

namespace {

// The DSP subsystem's oversampler with one state per processed channel.
class DSPOversamplingFilter final : public ZPluginOversamplingFilter {
 public:
  void Setup(double sampleRate, int32_t factor, bool highQuality) override {
    oversampler_.Setup(sampleRate, factor, highQuality);
  }
  int32_t GetLatency() const override { return oversampler_.GetLatency(); }
  int32_t LatencyAt(double sampleRate, int32_t factor, bool highQuality) const override {
    return ZOversampler::LatencyFor(sampleRate, factor, highQuality);
  }
  int32_t GetTailLength() const override { return oversampler_.GetTailLength(); }
  void ResetChannels(int32_t count) override {
    channels_.resize(static_cast<size_t>(count));
    for (std::unique_ptr<ZOversamplerChannel>& channel : channels_) {
      if (channel == nullptr) channel = std::make_unique<ZOversamplerChannel>();
      oversampler_.ResetChannel(*channel);
    }
  }
  void Reserve(int32_t count) override {
    for (std::unique_ptr<ZOversamplerChannel>& channel : channels_)
      oversampler_.Reserve(*channel, count);
  }
  void Upsample(int32_t channel, const float* input, int32_t count) override {
    oversampler_.Upsample(At(channel), input, count);
  }
  void PrepareSilentChannel(int32_t channel, int32_t count) override {
    oversampler_.PrepareSilentChannel(At(channel), count);
  }
  void Downsample(int32_t channel, float* output, int32_t count) override {
    oversampler_.Downsample(At(channel), output, count, false);
  }
  float* GetInputBuffer(int32_t channel) override { return At(channel).input.Data(); }
  float* GetOutputBuffer(int32_t channel) override { return At(channel).output.Data(); }
  int32_t GetChannelCount() const override { return static_cast<int32_t>(channels_.size()); }

 private:
  ZOversamplerChannel& At(int32_t channel) { return *channels_[static_cast<size_t>(channel)]; }

  ZOversampler oversampler_;
  std::vector<std::unique_ptr<ZOversamplerChannel>> channels_;
};

std::unique_ptr<ZPluginOversamplingFilter> CreateDSPOversamplingFilter() {
  return std::make_unique<DSPOversamplingFilter>();
}

}  // namespace

ZPluginOversamplingFilter::Creator& ZPluginOversamplingFilter::Installed() noexcept {
  static Creator creator = &CreateDSPOversamplingFilter;
  return creator;
}
