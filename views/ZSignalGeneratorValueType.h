#pragma once
// The "signalgeneratorshape" value type of GUI descriptions: the signal generator's shape value,
// loaded from its value element.

#include <memory>

#include "gui/ZGuiTypeRegistry.h"

class ZSignalGeneratorShapeCreator final : public ZGuiValueCreator {
 public:
  ZSignalGeneratorShapeCreator();
  // A shape value of its own cell at 0, then the element's attributes.
  std::unique_ptr<ZValue> Create(ZXMLItem& element) const override;
};

// Registers "signalgeneratorshape" unless the registry holds it already.
void RegisterSignalGeneratorShapeValueType(ZGuiTypeRegistry& registry);
