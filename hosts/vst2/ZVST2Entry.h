#pragma once
// The VST2 entry points of the plug-in library. VSTPluginMain is also exported as "main" and
// "MAIN", the names older Linux hosts look for; the three are one function.

#include <cstdint>

#include "hosts/ZHostExport.h"
#include "platform/vst2/Vst2Effect.h"

class ZAudioPluginVSTAdapter;

// The plug-in's name and the identifier VST2 hosts keep in their projects.
inline constexpr char kVST2PluginName[] = "Lowdrift";
inline constexpr platform::vst2::VstInt32 kVST2UniqueId =
    platform::vst2::FourCharCode('L', 'd', 'f', 't');

// A new adapter around a new plug-in of the name (secondText goes to the creation context), or
// null when it could not be made; a failed creation has shown its warning. [main thread]
LOWDRIFT_EXPORT ZAudioPluginVSTAdapter* ZVST2DispatchCreateInstance(
    const char* name, const char* secondText, int32_t uniqueId,
    platform::vst2::audioMasterCallback host);

// The effect record of a new instance; null when the host does not answer its version request
// or the instance could not be made. [main thread]
LOWDRIFT_EXPORT platform::vst2::AEffect* VSTPluginMain(platform::vst2::audioMasterCallback host);
