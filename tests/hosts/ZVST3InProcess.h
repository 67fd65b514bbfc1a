#pragma once

// A plug-in made by the library's own VST3 entry in this process, held as a host holds it, with
// the adapter behind it for tests that look inside.

#include <memory>

#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "hosts/vst3/ZVST3Entry.h"
#include "tests/hosts/ZVST3TestHost.h"

namespace vst3test {

struct InProcess {
  ZAudioPluginVST3Adapter* adapter = nullptr;
  std::unique_ptr<Instance> instance;
};

// Empty when the entry makes no such plug-in or the processor has no component.
inline InProcess CreateInProcess(const char* name) {
  InProcess made;
  IAudioProcessor* processor = ZVST3DispatchCreateInstance(nullptr, name, "");
  if (processor == nullptr) return made;
  // The component's reference keeps the processor alive after the creator's is released.
  void* component = nullptr;
  if (processor->queryInterface(IComponent::iid.data(), &component) == kResultOk) {
    made.adapter = static_cast<ZAudioPluginVST3Adapter*>(processor);
    made.instance = std::make_unique<Instance>(static_cast<IComponent*>(component));
  }
  processor->release();
  return made;
}

}  // namespace vst3test
