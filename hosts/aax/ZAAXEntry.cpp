// The AAX host's ways into the library: the effect description, instance creation and the
// plug-in facts the description reads. The process procedure lives with the adapter's processing.

#include "hosts/aax/ZAAXEntry.h"

#include <memory>
#include <utility>

#include "hosts/ZHostEntry.h"
#include "hosts/aax/ZAAXGUI.h"
#include "hosts/aax/ZAudioPluginAAXAdapter.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace aax = platform::aax;

namespace {

constexpr const char* kPluginName = "Lowdrift";
constexpr const char* kContextText = "AAX Plugin main";

ZAAXPluginInformation ProductInformation() {
  ZAAXPluginInformation information;
  ZAAXDispatchGetPluginInformation(kPluginName, "", &information);
  return information;
}

}  // namespace

aax::AAX_Result GetEffectDescriptions(aax::AAX_ICollection* collection) {
  return ZAAXDescribeEffects(
      collection, &ProductInformation,
      {&ZAAXCreateEffectParameters, &ZAAXCreateEffectGUI, &ZAAXProcessCallback});
}

void* ZAAXDispatchCreateInstance(const char* name, const char* secondText) {
  std::unique_ptr<ZAudioPluginAAXAdapter> adapter;
  ZDispatchCreateInstance(name, secondText, kContextText,
                          [&](std::unique_ptr<ZAudioPlugin> plugin) {
                            adapter = std::make_unique<ZAudioPluginAAXAdapter>(std::move(plugin));
                          });
  // The host owns the effect-parameters object from here and releases it.
  return static_cast<aax::AAX_CEffectParameters*>(adapter.release());
}

void ZAAXDispatchGetPluginInformation(const char* name, const char* secondText,
                                      ZAAXPluginInformation* information) {
  if (information == nullptr) return;
  // The plug-in is never attached to a host interface; it is deleted when the reading is done.
  ZDispatchCreateInstance(name, secondText, kContextText, [&](std::unique_ptr<ZAudioPlugin> plugin) {
    plugin->Initialize();
    ZAAXPluginInformation read;
    read.inputBuses = plugin->GetInputBusCount();
    read.outputBuses = plugin->GetOutputBusCount();
    read.minimumChannels = plugin->MinChannels;
    read.maximumChannels = plugin->MaxChannels;
    read.receivesMIDI = (plugin->FeatureFlagsA & ZAudioPlugin::kTakesMIDI) != 0 ? 1 : 0;
    read.sendsMIDI = (plugin->FeatureFlagsA & ZAudioPlugin::kEmitsMIDI) != 0 ? 1 : 0;
    plugin->Uninitialize();
    *information = read;
  });
}

void* ZAAXCreateEffectParameters() { return ZAAXDispatchCreateInstance(kPluginName, ""); }

void* ZAAXDispatchCreateGUI(const char* /*name*/) {
  try {
    return static_cast<aax::AAX_CEffectGUI*>(new ZAAXGUI);
  } catch (...) {
    ZReportSystemException(ZString("ZAAXGUI::Create"));
    return nullptr;
  }
}

void* ZAAXCreateEffectGUI() { return ZAAXDispatchCreateGUI(kPluginName); }
