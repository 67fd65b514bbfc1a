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

// The range, default and value of a number parameter, then its registration with the module.
template <class P>
void ZSetupModuleNumber(P& parameter, ZAudioPlugin* owner, double min, double max,
                        double defaultValue, const ZString& name, const ZString& key,
                        const ZString& helpText) {
  ZSetParameterRange(parameter, min, max, defaultValue);
  ZParameter::SetupSimple(parameter, owner, name, key, helpText);
}

// The short name shown where a caller asks for the short form.
inline void ZSetShortName(ZParameter& parameter, const char* shortName) {
  parameter.SetSecondName(ZString::FromCString(shortName));
  parameter.SetFlagsC(static_cast<uint8_t>(parameter.GetFlagsC() | ZParameterBase::kAlternateName));
}
