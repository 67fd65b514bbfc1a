#pragma once
// The VST3 entry: the class hosts know the plug-in by, and instance creation.

#include "hosts/ZHostExport.h"
#include "platform/vst3/Vst3AudioProcessor.h"
#include "platform/vst3/Vst3Base.h"
#include "platform/vst3/Vst3PluginBase.h"

// Hosts store it in projects: the brand code Quor reversed, "paor", then the product code Ldft
// twice. Never computed, never changed.
inline constexpr platform::vst3::Uid ZVST3ClassId = {
    {'r', 'o', 'u', 'Q', 'p', 'a', 'o', 'r', 'L', 'd', 'f', 't', 'L', 'd', 'f', 't'}};

// The product plug-in of that name in a new adapter; its IAudioProcessor, holding the caller's
// reference, or null when the plug-in could not be made.
LOWDRIFT_EXPORT platform::vst3::IAudioProcessor* ZVST3DispatchCreateInstance(
    void* context, const char* name, const char* secondText);

// The process-wide factory with one more reference.
LOWDRIFT_EXPORT platform::vst3::IPluginFactory* GetPluginFactory();
