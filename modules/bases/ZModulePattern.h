#pragma once
// What every module of the rack does alike: its registry factory (and, through the set-up
// header, the final range of a number parameter set before registering it).

#include <memory>

#include "core/ZLibraryContext.h"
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


// The short name hosts show for the parameter.
inline void ZSetModuleShortName(ZParameter& parameter, const char* name) {
  parameter.SetSecondName(ZString::FromCString(name));
  parameter.SetFlagsC(static_cast<uint8_t>(parameter.GetFlagsC() | ZParameterBase::kAlternateName));
}

// A help text kept in the global text dictionary under key ("D_...").
inline ZString ZModuleDictionaryText(const char* key) {
  return ZLibraryContext::Get().builtInTexts.ExpandMacros(ZString::FromCString(key));
}
