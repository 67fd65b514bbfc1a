#pragma once
// The AAX host's ways into the plug-in library, exported with C linkage: the effect description,
// instance creation, the plug-in facts the description reads and the native process procedure.
// Texts are zero-terminated 8-bit strings.

#include "hosts/ZHostExport.h"
#include "hosts/aax/ZAAXDescription.h"

// The host's registration entry: describes the product into the collection.
LOWDRIFT_EXPORT platform::aax::AAX_Result GetEffectDescriptions(
    platform::aax::AAX_ICollection* collection);
// A new instance's effect-parameters object (an AAX_CEffectParameters, owned by the host from
// then on), or null when the plug-in could not be made.
LOWDRIFT_EXPORT void* ZAAXDispatchCreateInstance(const char* name, const char* secondText);
// Fills information from a temporary plug-in that is initialised, read and deleted; a plug-in
// that cannot be made leaves it as it was.
LOWDRIFT_EXPORT void ZAAXDispatchGetPluginInformation(const char* name, const char* secondText,
                                                      ZAAXPluginInformation* information);
// The creation procedure the description registers: the product's instance.
LOWDRIFT_EXPORT void* ZAAXCreateEffectParameters();
// A new GUI object (an AAX_CEffectGUI, owned by the host), bound to no instance yet; null when
// it could not be made. name: the plug-in's.
LOWDRIFT_EXPORT void* ZAAXDispatchCreateGUI(const char* name);
// The GUI procedure the description registers.
LOWDRIFT_EXPORT void* ZAAXCreateEffectGUI();
// The native process procedure: the instance of each context record in [instancesBegin,
// instancesEnd), in order. An exception ends the call for the remaining instances. [audio thread]
LOWDRIFT_EXPORT void ZAAXProcessCallback(void* const instancesBegin[], const void* instancesEnd);
