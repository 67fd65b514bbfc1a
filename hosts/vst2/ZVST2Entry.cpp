// The VST2 creation entry: the shared creation pattern with the VST2 adapter around the plug-in.

#include "hosts/vst2/ZVST2Entry.h"

#include <memory>

#include "hosts/ZHostEntry.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

LOWDRIFT_EXPORT ZAudioPluginVSTAdapter* ZVST2DispatchCreateInstance(
    const char* name, const char* secondText, int32_t uniqueId,
    platform::vst2::audioMasterCallback host) {
  std::unique_ptr<ZAudioPluginVSTAdapter> adapter;
  ZDispatchCreateInstance(name, secondText, "VST Plugin main",
                          [&](std::unique_ptr<ZAudioPlugin> plugin) {
                            adapter = std::make_unique<ZAudioPluginVSTAdapter>(
                                host, std::move(plugin), uniqueId);
                          });
  // The host owns the adapter from here and deletes it with its close opcode.
  return adapter.release();
}
