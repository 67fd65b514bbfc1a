#pragma once
// What every module of the rack does alike: its registry factory, the option bits its parameter
// creation adjusts (and, through the set-up header, the final range of a number parameter set
// before registering it).

#include <cmath>
#include <cstdint>
#include <memory>

#include "core/ZLibraryContext.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "values/ZValue.h"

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

// Clears bits of a parameter's first option byte; kResetOnChange for a value that processing
// reads at block rate, so that its changes need no re-setup.
inline void ZClearParameterFlagsA(ZParameter& parameter, uint8_t bits) {
  parameter.SetFlagsA(static_cast<uint8_t>(parameter.GetFlagsA() & ~bits));
}

// The shorter name a host shows where the full one does not fit.
inline void ZSetParameterShortName(ZParameter& parameter, const ZString& name) {
  parameter.SetSecondName(name);
  parameter.SetFlagsC(static_cast<uint8_t>(parameter.GetFlagsC() | ZParameterBase::kAlternateName));
}
inline void ZSetParameterShortName(ZParameter& parameter, const char* name) {
  ZSetParameterShortName(parameter, ZString::FromCString(name));
}

// A help text kept in the global text dictionary under key ("D_...").
inline ZString ZModuleDictionaryText(const char* key) {
  return ZLibraryContext::Get().builtInTexts.ExpandMacros(ZString::FromCString(key));
}

// The glide of a parameter over a block of count samples: from the value applied at the last
// block (start) by step per sample; the current value becomes the applied one. False, with
// the current value and no step, when it did not move.
template <class P>
bool ZParameterBlockGlide(P& parameter, int32_t count, double& start, double& step) {
  const double current = parameter.GetProcessing();
  const double last = parameter.GetLastApplied();
  if (std::fabs(current - last) >= 1e-10) {
    start = last;
    step = (current - last) / count;
    parameter.SetLastApplied(current);
    return true;
  }
  start = current;
  step = 0.0;
  return false;
}

// The sub-item named like empty that a module's Store works on: found or added when storing;
// when loading the one found, else empty itself, so that a load reads defaults and never adds
// to the document it reads.
inline ZXMLItem* ZModuleStorePart(const ZStoreContext& context, ZXMLItem& empty) {
  if (context.IsStoring()) return context.item->GetOrAddSubItem(empty.GetName());
  ZXMLItem* found = context.item->FindSubItem(empty.GetName());
  return found != nullptr ? found : &empty;
}

// An editor byte (panel state, display switch) stored as an 8-bit attribute only when it differs
// from missing, the value a load gives when the attribute is absent.
inline void ZModuleStoreByte(const ZStoreContext& context, const char* name, uint8_t& value,
                             uint8_t missing) {
  const ZXMLKey key(name);
  if (context.IsStoring()) {
    if (value != missing) context.item->SetAttribute(key, ZVariant(static_cast<int8_t>(value)));
    return;
  }
  value = context.item->HasAttribute(key) ? (context.item->GetAttribute().GetBool() ? 1 : 0)
                                          : missing;
}
