#pragma once
// A modulation module on its own, set up for a rate, channel count and largest block, with the
// LFO held at a value through "LFO override" so that tests know what the LFO delivers.

#include <cstdint>
#include <vector>

#include "tests/modules/ZModuleUnit.h"
#include "tests/modules/utility/ZModuleBlock.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace moduletest {

template <class Module>
struct ModulationUnit {
  // plain: built as a module that offers no modulation of its own (no fast LFO range);
  // optionsD: option bits as a container would hand them down.
  explicit ModulationUnit(int32_t channels, double rate = 48000.0, bool plain = false,
                          uint8_t optionsD = 0) {
    if (plain) module.FeatureFlagsA |= ZAudioPlugin::kModulationDisabled;
    module.OptionFlagsD |= optionsD;
    module.Initialize();
    module.LFOShape.Update();
    SetUpAlone(module, channels, rate);
  }
  ~ModulationUnit() { module.Uninitialize(); }
  ModulationUnit(const ModulationUnit&) = delete;
  ModulationUnit& operator=(const ModulationUnit&) = delete;

  // The LFO at x (-1 .. 1) from the next block on, without a ramp.
  void HoldLFO(double x) {
    SetStill(module.LFOOverride, x);
    module.LFOOverride.LastValue = x;
    module.LFOOverride.Active = true;
  }
  Channels Process(const Channels& in) {
    return ProcessDirect(module, in, static_cast<int32_t>(in.size()));
  }

  Module module{containertest::Context("Module")};
};

}  // namespace moduletest
