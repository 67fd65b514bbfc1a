// The VST3 class factory and the creation of instances.

#include <algorithm>
#include <atomic>
#include <mutex>

#include "hosts/ZHostEntry.h"
#include "hosts/ZHostExport.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "hosts/vst3/ZVST3Entry.h"
#include "platform/vst3/Vst3PluginFactory.h"
#include "platform/vst3/Vst3Strings.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

using namespace platform::vst3;

namespace {

std::atomic<PluginFactory*> factoryRegistration{nullptr};
std::mutex factoryLock;

PFactoryInfo MakeFactoryInfo() {
  PFactoryInfo info{};
  CopyText(info.vendor, "Quorvane");
  CopyText(info.url, LOWDRIFT_PUBLISHER_URL);
  CopyText(info.email, LOWDRIFT_PUBLISHER_EMAIL);
  info.flags = PFactoryInfo::kUnicode;
  return info;
}

PClassInfo2 MakeClassInfo() {
  PClassInfo2 info{};
  std::copy_n(ZVST3ClassId.data(), sizeof(TUID), info.cid);
  info.cardinality = PClassInfo::kManyInstances;
  CopyText(info.category, kVstAudioEffectClass);
  CopyText(info.name, "Lowdrift");
  info.classFlags = 0;
  CopyText(info.subCategories, "Fx");
  CopyText(info.vendor, "");
  CopyText(info.version, "1.6");
  CopyText(info.sdkVersion, kVstVersionString);
  return info;
}

FUnknown* CreateInstance(void* /*context*/) {
  return ZVST3DispatchCreateInstance(nullptr, "Lowdrift", "");
}

}  // namespace

LOWDRIFT_EXPORT IAudioProcessor* ZVST3DispatchCreateInstance(void* /*context*/, const char* name,
                                                             const char* secondText) {
  ZAudioPluginVST3Adapter* adapter = nullptr;
  ZDispatchCreateInstance(name, secondText, "VST3 Plugin main",
                          [&adapter](std::unique_ptr<ZAudioPlugin> plugin) {
                            // The host's reference: the object's count starts at one.
                            adapter = new ZAudioPluginVST3Adapter(std::move(plugin));
                          });
  return adapter;
}

LOWDRIFT_EXPORT IPluginFactory* GetPluginFactory() {
  const std::lock_guard<std::mutex> guard(factoryLock);
  if (PluginFactory* factory = factoryRegistration.load()) {
    factory->addRef();
    return factory;
  }
  static const PFactoryInfo factoryInfo = MakeFactoryInfo();
  static const PClassInfo2 classInfo = MakeClassInfo();
  // Its first reference is the caller's; the last release clears the registration.
  auto* factory = new PluginFactory(factoryInfo, &factoryRegistration);
  factoryRegistration.store(factory);
  factory->RegisterClass(classInfo, &CreateInstance, nullptr);
  return factory;
}
