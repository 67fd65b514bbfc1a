#pragma once
// The one way every host format makes a plug-in instance: make sure the library module of the
// plug-in's name exists, build a creation context, create the plug-in through the product's
// creation function and wrap it in the format's adapter, which owns it from then on.

#include <functional>
#include <memory>

#include "core/ZString.h"
#include "plugin/base/ZPluginCreationContext.h"

class ZAudioPlugin;
class ZException;

// The product's single creation function. The plug-in the shared library is built around
// defines it. On a ZException it shows ZShowPluginCreationError and raises the same exception
// again.
std::unique_ptr<ZAudioPlugin> CreatePlugin(const ZPluginCreationContext& context);

// "Could not create plugin {0}.\n\nError: {1}" in the warning box.
void ZShowPluginCreationError(const ZString& name, const ZException& error);

// Receives the new plug-in and builds the host format's adapter around it.
using ZAdapterBuilder = std::function<void(std::unique_ptr<ZAudioPlugin> plugin)>;

// Runs the shared pattern. name and secondText are zero-terminated 8-bit texts; contextText
// names the entry in the diagnostic log when an exception other than a ZException occurs. False
// when the plug-in or the adapter could not be made; nothing is passed on.
bool ZDispatchCreateInstance(const char* name, const char* secondText, const char* contextText,
                             const ZAdapterBuilder& buildAdapter);
