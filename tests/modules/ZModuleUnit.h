#pragma once
// A module on its own, outside any rack: set up for a rate and channel count as a container sets
// up its modules, with functions that put a number parameter's value and processing copy at a
// number without a ramp and run channels through the module's block processing in place.

#include <cstdint>
#include <vector>

#include "tests/plugin/containers/ZTestModules.h"

namespace moduletest {

// As a container sets up a module for any channel count.
inline void SetProcessChannels(ZAudioPlugin& module, int32_t channels) {
  module.ProcessChannelCount = channels;
  module.ResetBeforeSetup();
  module.ResetProcessing();
}

// Sets up an initialised module for rate and channels (blocks up to 512); a plug-in of its own
// takes at most a stereo pair in the default channel mode, so more channels are set as a
// container would.
inline void SetUpAlone(ZAudioPlugin& module, int32_t channels, double rate) {
  module.SetSampleRate(rate);
  module.SetChannelCount(channels);
  module.HostMaxBlockSize = 512;
  module.Setup();
  if (module.ProcessChannelCount != channels) SetProcessChannels(module, channels);
}

template <class Module>
struct ModuleUnit {
  ModuleUnit(const char* className, int32_t channels, bool sinc, double rate,
             uint8_t productOptions)
      : module(containertest::Context(className)) {
    module.GetSharedSettings().ProductOptions = productOptions;
    module.Initialize();
    module.LFOShape.Update();
    module.GetSharedSettings().Sinc = sinc;
    SetUpAlone(module, channels, rate);
  }
  ~ModuleUnit() { module.Uninitialize(); }
  ModuleUnit(const ModuleUnit&) = delete;
  ModuleUnit& operator=(const ModuleUnit&) = delete;

  void SetChannels(int32_t channels) { SetProcessChannels(module, channels); }

  template <class P>
  void SetNumber(P& parameter, double value) {
    parameter.GetValue().Set(value);
    parameter.SetProcessing(value);
    parameter.SetLastApplied(value);
  }

  void Process(std::vector<std::vector<float>>& channels) {
    std::vector<float*> pointers;
    for (auto& channel : channels) pointers.push_back(channel.data());
    module.ProcessBasicPlugin(pointers.data(), pointers.data(),
                              static_cast<int32_t>(channels[0].size()));
  }

  Module module;
};

}  // namespace moduletest
