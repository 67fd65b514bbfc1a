#pragma once
// What every module of the rack does alike: its registry factory, and the final range of a
// number parameter that its parameter-creation operation sets before registering it.

#include <memory>

#include "plugin/audioplugin/ZAudioPlugin.h"

// Constructs the module and flags it as a module of its container, so that it creates no macro
// controls or modulators of its own.
template <class Module>
std::unique_ptr<ZAudioPlugin> ZCreateModule(const ZPluginCreationContext& context) {
  auto module = std::make_unique<Module>(context);
  module->FeatureFlagsA |= ZAudioPlugin::kModulationDisabled;
  return module;
}

// The range, the steps derived from it, the default, and the current value at the default.
template <class P>
void ZSetParameterRange(P& parameter, double min, double max, double defaultValue) {
  auto& value = parameter.GetValue();
  value.SetRange(min, max);
  value.UpdateIncrements();
  value.SetDefault(defaultValue);
  value.Set(defaultValue);
}
