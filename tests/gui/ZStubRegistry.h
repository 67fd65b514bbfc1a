#pragma once

// A type registry in which every element name has a creator: the GUI core's own, and plain
// controls standing in for the controls of the libraries above it.

#include <memory>
#include <string_view>

#include "gui/ZGuiCreators.h"
#include "gui/ZGuiTypeRegistry.h"

// A stand-in for a control class of a library above the GUI core.
class ZStubControl : public ZControl {
 public:
  using ZControl::ZControl;
};

inline void RegisterStubsForUnclaimedNames(ZGuiTypeRegistry& registry) {
  for (std::string_view name : ZGuiTypeRegistry::kElementNames) {
    const ZString n = ZString::Constant(name.data(), static_cast<int32_t>(name.size()));
    if (registry.FindElement(n) == nullptr) {
      registry.RegisterElement(std::make_unique<ZControlCreator<ZStubControl>>(n));
    }
  }
}

// One such registry for the process.
inline ZGuiTypeRegistry& StubbedRegistry() {
  static ZGuiTypeRegistry* registry = [] {
    auto* r = new ZGuiTypeRegistry;
    RegisterStubsForUnclaimedNames(*r);
    return r;
  }();
  return *registry;
}
