#pragma once
// ZOrder: the product's list container, the module type "Order": its modules run in series in
// the order that its "Order" parameter picks, with the product's module types to choose from.

#include <memory>

#include "plugin/containers/ZAudioPluginListBase.h"

class ZOrder : public ZAudioPluginListBase {
 public:
  explicit ZOrder(const ZPluginCreationContext& context);
  ~ZOrder() override;
};

// The registry's factory of "Order": a plain module of its container, with no modulation of its
// own, in either product.
std::unique_ptr<ZAudioPlugin> CreateOrderModule(const ZPluginCreationContext& context);
