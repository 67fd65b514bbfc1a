#include "product/ZQuadrex.h"

namespace {

void SetInputBuses(ZAudioPlugin& plugin, int32_t count) {
  plugin.SetBusConfiguration(plugin.GetChannelStride(), count, plugin.GetOutputBusCount());
}

template <class Container>
std::unique_ptr<ZAudioPlugin> MakeNestedContainer(const ZPluginCreationContext& context,
                                                  int32_t lineCount, bool plain) {
  auto plugin = std::make_unique<Container>(context, lineCount);
  if (plain) plugin->FeatureFlagsA |= ZAudioPlugin::kModulationDisabled;
  return plugin;
}

}  // namespace

ZQuadrex::ZQuadrex(const ZPluginCreationContext& context, int32_t lineCount)
    : ZAudioPluginModular(context, false) {
  SetNames(ZString("ZQuadrex"), ZString());
  LineCount = lineCount;
  MultiParameterCount = 32;
  MultiParametersSameRowByDefault = true;
  LFOCount = 4;
  ContainerFlags |= kMetersEnabled;
  SetInputBuses(*this, 2);
}

ZQuadrex::~ZQuadrex() = default;

const ZModuleOptions& ZQuadrex::GetTreeModuleOptions() {
  static const ZModuleOptions kDefaults;
  const auto* root = dynamic_cast<const ZQuadrex*>(GetRoot());
  const ZModuleOptions* options = root != nullptr ? root->GetOwnModuleOptions() : nullptr;
  return options != nullptr ? *options : kDefaults;
}

void ZQuadrex::TakeNestedCounts() {
  if (!IsChildPlugin()) return;
  const ZModuleOptions& options = GetTreeModuleOptions();
  LFOCount = options.ModularExMods;
  MultiParameterCount = options.ModularExMPs;
}

void ZQuadrex::CreateParameters() {
  TakeNestedCounts();
  ZAudioPluginModular::CreateParameters();
}

void ZQuadrex::SetupChannelMasks() {
  InputNames.push_back(ZString("Input"));
  if (GetInputBusCount() > 1) InputNames.push_back(SideChainCaption);
  ZAudioPluginModular::SetupChannelMasks();
}

ZQuadrex1::ZQuadrex1(const ZPluginCreationContext& context) : ZQuadrex(context, 6) {
  SetNames(ZString("ZQuadrex"), ZString());
  SetDisplayName(ZString("ZQuadrex1"));
  ControllerCount = 128;
  MultiParameterCount = 100;
  FullMultiParameterCount = 128;
  OptionFlagsK |= kMultiParametersFirst;
  LFOCount = 16;
  // Its modules: no saturation by default, rates up to 100 Hz.
  GetSharedSettings().ProductOptions = 0x03;
}

ZQuadrexCreative::ZQuadrexCreative(const ZPluginCreationContext& context, int32_t lineCount)
    : ZAudioPluginModular(context, true) {
  SetNames(ZString("ZQuadrex"), ZString());
  LineCount = lineCount;
  ContainerFlags |= kMetersEnabled;
  InputNames.push_back(ZString("Input"));
  SetInputBuses(*this, 1);
}

ZQuadrexSideChain::ZQuadrexSideChain(const ZPluginCreationContext& context, int32_t lineCount)
    : ZQuadrexCreative(context, lineCount) {
  InputNames.push_back(ZString("Side-chain"));
  SetInputBuses(*this, 2);
}

std::unique_ptr<ZAudioPlugin> CreateModularModule(const ZPluginCreationContext& context) {
  return MakeNestedContainer<ZQuadrex>(context, 6, true);
}

std::unique_ptr<ZAudioPlugin> CreateModular16Module(const ZPluginCreationContext& context) {
  return MakeNestedContainer<ZQuadrex>(context, 16, true);
}

std::unique_ptr<ZAudioPlugin> CreateModular32Module(const ZPluginCreationContext& context) {
  return MakeNestedContainer<ZQuadrex>(context, 32, true);
}

std::unique_ptr<ZAudioPlugin> CreateModularExModule(const ZPluginCreationContext& context) {
  return MakeNestedContainer<ZQuadrex>(context, 6, false);
}

std::unique_ptr<ZAudioPlugin> CreateSideChainModularModule(const ZPluginCreationContext& context) {
  return MakeNestedContainer<ZQuadrexSideChain>(context, 6, true);
}

std::unique_ptr<ZAudioPlugin> CreateSideChainModular16Module(
    const ZPluginCreationContext& context) {
  return MakeNestedContainer<ZQuadrexSideChain>(context, 16, true);
}

std::unique_ptr<ZAudioPlugin> CreateSideChainModular32Module(
    const ZPluginCreationContext& context) {
  return MakeNestedContainer<ZQuadrexSideChain>(context, 32, true);
}
