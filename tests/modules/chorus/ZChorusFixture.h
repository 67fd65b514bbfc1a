#pragma once
// A chorus on its own, set up for a rate and channel count, with functions that put a parameter's
// value and processing copy at a number without a ramp.

#include <cstdint>
#include <vector>

#include "modules/chorus/ZChorus.h"
#include "tests/modules/ZModulationUnit.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace chorustest {

struct ChorusUnit {
  explicit ChorusUnit(int32_t channels, bool sinc = false, double rate = 48000.0,
                      uint8_t productOptions = 0) {
    module.GetSharedSettings().ProductOptions = productOptions;
    module.Initialize();
    module.LFOShape.Update();
    module.GetSharedSettings().Sinc = sinc;
    moduletest::SetUpAlone(module, channels, rate);
  }
  ~ChorusUnit() { module.Uninitialize(); }
  ChorusUnit(const ChorusUnit&) = delete;
  ChorusUnit& operator=(const ChorusUnit&) = delete;

  template <class P>
  void SetNumber(P& parameter, double value) {
    parameter.GetValue().Set(value);
    parameter.SetProcessing(value);
    parameter.SetLastApplied(value);
  }
  void Set(ZIntParameter& parameter, int32_t value) { parameter.GetValue().Set(value); }
  void Set(ZSwitchParameter& parameter, int32_t index) { parameter.GetValue().SetIndex(index); }

  // Runs the module's block processing over channels of samples in place.
  void Process(std::vector<std::vector<float>>& channels) {
    std::vector<float*> pointers;
    for (auto& channel : channels) pointers.push_back(channel.data());
    module.ProcessBasicPlugin(pointers.data(), pointers.data(),
                              static_cast<int32_t>(channels[0].size()));
  }

  ZChorus module{containertest::Context("ZChorus")};
};

}  // namespace chorustest
