#pragma once

// Parsing description texts, and a type registry installed for one test with stub creators for
// controls that other libraries build.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/ZMemoryStream.h"
#include "gui/ZControl.h"
#include "gui/ZGuiCreators.h"
#include "gui/ZGuiTypeRegistry.h"
#include "io/ZXMLItem.h"
#include "tests/gui/ZStubRegistry.h"

inline std::unique_ptr<ZXMLItem> ParseDescription(const char* text) {
  auto item = std::make_unique<ZXMLItem>();
  ZMemoryStream stream;
  stream.Write(text, static_cast<int64_t>(std::strlen(text)));
  stream.Seek(0, 0);
  item->LoadText(stream);
  return item;
}

// Installs a fresh registry for the test's thread and removes it again.
class ZInstalledRegistry {
 public:
  ZInstalledRegistry() : previous_(ZGuiTypeRegistry::Install(&registry)) {}
  ~ZInstalledRegistry() { ZGuiTypeRegistry::Install(previous_); }
  ZGuiTypeRegistry registry;

 private:
  ZGuiTypeRegistry* previous_;
};

inline void RegisterStubControl(ZGuiTypeRegistry& registry, const char* name, int32_t type) {
  registry.RegisterElement(std::make_unique<ZControlCreator<ZStubControl>>(ZString::FromCString(name), type));
}
