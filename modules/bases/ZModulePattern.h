#pragma once
// What every module of the rack does alike: its registry factory (and, through the set-up
// header, the final range of a number parameter set before registering it).

#include <memory>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterSetup.h"

// Constructs the module and flags it as a module of its container, so that it creates no macro
// controls or modulators of its own.
template <class Module>
std::unique_ptr<ZAudioPlugin> ZCreateModule(const ZPluginCreationContext& context) {
  auto module = std::make_unique<Module>(context);
  module->FeatureFlagsA |= ZAudioPlugin::kModulationDisabled;
  return module;
}

