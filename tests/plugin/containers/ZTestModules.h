#pragma once
// Module plug-ins for the container tests: a gain and a delay of known latency, each counting
// how many of its kind are alive, and registry entries that make them.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZException.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/containers/ZModuleTypeEntry.h"

namespace containertest {

inline ZPluginCreationContext Context(const char* name) {
  return ZPluginCreationContext{nullptr, ZString::FromCString(name), ZString()};
}

class TestModule : public ZAudioPlugin {
 public:
  explicit TestModule(const ZPluginCreationContext& context) : ZAudioPlugin(context) {
    FeatureFlagsA |= kModulationDisabled;
    alive.fetch_add(1);
  }
  ~TestModule() override { alive.fetch_sub(1); }

  static inline std::atomic<int32_t> alive{0};
};

// Multiplies every processed channel by kGain.
class GainModule : public TestModule {
 public:
  static constexpr float kGain = 0.5f;
  using TestModule::TestModule;

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    for (int32_t c = 0; c < ProcessChannelCount; ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = kGain * inputs[c][i];
  }
};

// The gain on the core's direct path too, as a module that runs on processing contexts does.
class ContextGainModule : public GainModule {
 public:
  using GainModule::GainModule;

  int32_t ProcessModuleDirect(void*, void*, float** inputs, float** outputs, int32_t count,
                              bool) override {
    ProcessBasicPlugin(inputs, outputs, count);
    return 0;
  }
};

// Delays every processed channel by Latency samples and reports that latency.
template <int32_t Latency>
class DelayModuleOf : public TestModule {
 public:
  static constexpr int32_t kLatency = Latency;
  using TestModule::TestModule;

  int32_t GetLatency() const override { return kLatency; }
  void ResetProcessing() override {
    history_.assign(static_cast<size_t>(kLatency) * 2, 0.0f);
    position_ = 0;
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    for (int32_t i = 0; i < count; ++i) {
      for (int32_t c = 0; c < 2; ++c) {
        float& slot = history_[static_cast<size_t>(c * kLatency + position_)];
        const float delayed = slot;
        slot = inputs[c][i];
        outputs[c][i] = delayed;
      }
      if (++position_ == kLatency) position_ = 0;
    }
  }

 private:
  std::vector<float> history_ = std::vector<float>(static_cast<size_t>(kLatency) * 2, 0.0f);
  int32_t position_ = 0;
};

using DelayModule = DelayModuleOf<37>;

inline std::unique_ptr<ZAudioPlugin> CreateGain(const ZPluginCreationContext& context) {
  return std::make_unique<GainModule>(context);
}

inline std::unique_ptr<ZAudioPlugin> CreateContextGain(const ZPluginCreationContext& context) {
  return std::make_unique<ContextGainModule>(context);
}

template <int32_t Latency>
std::unique_ptr<ZAudioPlugin> CreateDelay(const ZPluginCreationContext& context) {
  return std::make_unique<DelayModuleOf<Latency>>(context);
}

inline std::unique_ptr<ZAudioPlugin> CreateFailing(const ZPluginCreationContext&) {
  throw ZException(ZString(), ZString("The module could not be made."), 0);
}

inline std::unique_ptr<ZModuleTypeEntry> GainType(int32_t inputs = 1, int32_t outputs = 1) {
  return std::make_unique<ZModuleTypeEntry>(ZString("Gain"), ZString(), ZString("Amp"),
                                            ZString("Utility"), &CreateGain, inputs, outputs,
                                            false);
}

template <int32_t Latency = DelayModule::kLatency>
std::unique_ptr<ZModuleTypeEntry> DelayType(const char* name = "Delay") {
  return std::make_unique<ZModuleTypeEntry>(ZString::FromCString(name), ZString(), ZString(),
                                            ZString("Utility"), &CreateDelay<Latency>, 1, 1,
                                            false);
}

}  // namespace containertest
