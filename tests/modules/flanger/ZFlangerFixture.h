#pragma once
// A flanger on its own, set up for a rate and channel count, with functions that put a
// parameter's value and processing copy at a number without a ramp.

#include <cstdint>
#include <vector>

#include "modules/flanger/ZFlanger.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace flangertest {

using Channels = std::vector<std::vector<float>>;

struct FlangerUnit {
  explicit FlangerUnit(int32_t channels, bool sinc = false, double rate = 48000.0,
                       uint8_t productOptions = 0) {
    module.GetSharedSettings().ProductOptions = productOptions;
    module.Initialize();
    module.LFOShape.Update();
    module.GetSharedSettings().Sinc = sinc;
    module.SetSampleRate(rate);
    module.SetChannelCount(channels);
    module.HostMaxBlockSize = 512;
    module.Setup();
    // As a container sets up a module for any channel count.
    if (module.ProcessChannelCount != channels) SetChannels(channels);
  }
  ~FlangerUnit() { module.Uninitialize(); }
  FlangerUnit(const FlangerUnit&) = delete;
  FlangerUnit& operator=(const FlangerUnit&) = delete;

  void SetChannels(int32_t channels) {
    module.ProcessChannelCount = channels;
    module.ResetBeforeSetup();
    module.ResetProcessing();
  }

  template <class P>
  void SetNumber(P& parameter, double value) {
    parameter.GetValue().Set(value);
    parameter.SetProcessing(value);
    parameter.SetLastApplied(value);
  }

  // Runs the module's block processing over channels of samples in place.
  void Process(Channels& channels) {
    std::vector<float*> pointers;
    for (auto& channel : channels) pointers.push_back(channel.data());
    module.ProcessBasicPlugin(pointers.data(), pointers.data(),
                              static_cast<int32_t>(channels[0].size()));
  }

  ZFlanger module{containertest::Context("ZFlanger")};
};

}  // namespace flangertest
