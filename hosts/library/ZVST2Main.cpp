// The exported VST2 main entry, built into the plug-in library only: it is also exported as main.

#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "hosts/vst2/ZVST2Entry.h"

LOWDRIFT_EXPORT platform::vst2::AEffect* VSTPluginMain(platform::vst2::audioMasterCallback host) {
  // A host that does not tell its version is no host this effect can talk to.
  if (host == nullptr ||
      host(nullptr, platform::vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
    return nullptr;
  }
  ZAudioPluginVSTAdapter* adapter =
      ZVST2DispatchCreateInstance(kVST2PluginName, "", kVST2UniqueId, host);
  return adapter != nullptr ? adapter->getAeffect() : nullptr;
}

// The same function under the names older hosts look for. Assembler names sidestep the
// language's rules for a function called main, which this is not.
LOWDRIFT_EXPORT platform::vst2::AEffect* ZVST2MainAlias(platform::vst2::audioMasterCallback host)
    __asm__("main") __attribute__((alias("VSTPluginMain")));
LOWDRIFT_EXPORT platform::vst2::AEffect* ZVST2UpperMainAlias(
    platform::vst2::audioMasterCallback host) __asm__("MAIN") __attribute__((alias("VSTPluginMain")));
