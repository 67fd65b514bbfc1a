#include "product/ZOrder.h"

ZOrder::ZOrder(const ZPluginCreationContext& context) : ZAudioPluginListBase(context, false) {
  SetNames(ZString("ZOrder"), ZString());
  LFOCount = 4;
  SetBusConfiguration(GetChannelStride(), 2, GetOutputBusCount());
}

ZOrder::~ZOrder() = default;

std::unique_ptr<ZAudioPlugin> CreateOrderModule(const ZPluginCreationContext& context) {
  auto order = std::make_unique<ZOrder>(context);
  order->FeatureFlagsA |= ZAudioPlugin::kModulationDisabled;
  return order;
}
