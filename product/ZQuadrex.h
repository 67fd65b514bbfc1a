#pragma once
// The product's modular container classes: ZQuadrex fixes the container's shape (lines, two
// input buses, modulation counts), ZQuadrex1 widens the modulation set for the top-level
// product (CustomPlugin derives from it), and ZQuadrexCreative / ZQuadrexSideChain are the one-
// and two-input containers that a side-chain product nests. The factories below make them for
// the module-type registry's "Modular", "Modular16", "Modular32" and "ModularEx" types.

#include <cstdint>
#include <memory>

#include "plugin/containers/ZAudioPluginModular.h"
#include "product/ZModuleOptions.h"

class ZQuadrex : public ZAudioPluginModular {
 public:
  ZQuadrex(const ZPluginCreationContext& context, int32_t lineCount);
  ~ZQuadrex() override;

  // Nested in a container: the modulator and multiparameter counts come from the product's
  // "ModularExMods" and "ModularExMPs"; then the container's parameters.
  void CreateParameters() override;
  // The input names ("Input", and the side-chain caption with a second input bus), then the
  // core creates the modulation objects by the counts.
  void SetupChannelMasks() override;

  // The module options of this plug-in tree: the product's at the root, else the defaults.
  const ZModuleOptions& GetTreeModuleOptions();

  ZString SideChainCaption = ZString("Sidechain");

 protected:
  // The options record this plug-in holds for its tree; only the product holds one.
  virtual const ZModuleOptions* GetOwnModuleOptions() const { return nullptr; }
  // The nested container's counts from the tree's options (nothing at the top level).
  void TakeNestedCounts();
};

class ZQuadrex1 : public ZQuadrex {
 public:
  explicit ZQuadrex1(const ZPluginCreationContext& context);
};

class ZQuadrexCreative : public ZAudioPluginModular {
 public:
  ZQuadrexCreative(const ZPluginCreationContext& context, int32_t lineCount);
};

class ZQuadrexSideChain : public ZQuadrexCreative {
 public:
  ZQuadrexSideChain(const ZPluginCreationContext& context, int32_t lineCount);
};

// The module factories of the nested modular types. The plain ones mark the container as a
// plain module (no multiparameters, modulators or MIDI controller records of its own).
std::unique_ptr<ZAudioPlugin> CreateModularModule(const ZPluginCreationContext& context);
std::unique_ptr<ZAudioPlugin> CreateModular16Module(const ZPluginCreationContext& context);
std::unique_ptr<ZAudioPlugin> CreateModular32Module(const ZPluginCreationContext& context);
std::unique_ptr<ZAudioPlugin> CreateModularExModule(const ZPluginCreationContext& context);
std::unique_ptr<ZAudioPlugin> CreateSideChainModularModule(const ZPluginCreationContext& context);
std::unique_ptr<ZAudioPlugin> CreateSideChainModular16Module(const ZPluginCreationContext& context);
std::unique_ptr<ZAudioPlugin> CreateSideChainModular32Module(const ZPluginCreationContext& context);
