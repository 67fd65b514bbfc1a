#pragma once
// Products made from documents written in a test: the configuration as XML text, the rack a
// bare settings element unless a test gives its own.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/ZModule.h"
#include "hosts/ZHostEntry.h"
#include "modulation/ZLFO.h"
#include "product/CustomPlugin.h"

namespace producttest {

// The library's module while one is held (its GUI module gives the editor), else none.
inline ZPluginCreationContext Context() {
  return ZPluginCreationContext{ZModuleRegistry::Find(ZString("Lowdrift")), ZString("Lowdrift"),
                                ZString()};
}

// The product as a host starts it: the default rack, initialised.
inline std::unique_ptr<CustomPlugin> StartProduct() {
  // Other suites of this program replace the modulator factory the library installs.
  ZAudioPlugin::ZLFO::Install();
  std::unique_ptr<ZAudioPlugin> created = CreatePlugin(Context());
  auto* product = dynamic_cast<CustomPlugin*>(created.get());
  if (product == nullptr) return nullptr;
  created.release();
  product->Initialize();
  return std::unique_ptr<CustomPlugin>(product);
}

// The rack document stands for one whose load makes two "Modular" modules ("Modular 1" and
// "Modular 2"): every load replaces them by new ones, as a real rack load does.
class RackProduct : public CustomPlugin {
 public:
  using CustomPlugin::CustomPlugin;

 protected:
  void LoadRack(ZStoreContext& context) override {
    CustomPlugin::LoadRack(context);
    for (int32_t stage : {0, 1}) CreateModule({0, stage}, *FindModuleType(ZString("Modular")));
  }
};

// The library's module for a test's life: it holds the built-in style an editor paints with.
// Declared before the products it serves, so that they go first.
class HeldLibraryModule {
 public:
  HeldLibraryModule() {
    ZModuleAddRef(ZString("Lowdrift"));
    module_ = ZModuleRegistry::FindAndAddRef(ZString("Lowdrift"));
  }
  ~HeldLibraryModule() { ZModuleDecRef(module_); }
  HeldLibraryModule(const HeldLibraryModule&) = delete;
  HeldLibraryModule& operator=(const HeldLibraryModule&) = delete;

 private:
  ZModule* module_ = nullptr;
};

inline std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The documents stay with the product, which reads the rack in Initialize.
template <class Product = CustomPlugin>
class Documented {
 public:
  explicit Documented(std::string configuration, std::string rack = "<ZQuadrexsettings/>")
      : configuration_(std::move(configuration)),
        rack_(std::move(rack)),
        product_(std::make_unique<Product>(Context(), Bytes(configuration_), Bytes(rack_))) {}

  Product& operator*() const { return *product_; }
  Product* operator->() const { return product_.get(); }

 private:
  std::string configuration_;
  std::string rack_;
  std::unique_ptr<Product> product_;
};

}  // namespace producttest
