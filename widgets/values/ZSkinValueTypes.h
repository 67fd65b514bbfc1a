#pragma once
// The value types of GUI descriptions: one creator per "type" name of a "value" or "maxvalue"
// element, each building its value class in its initial state and loading the element into it.

#include <memory>

#include "gui/ZGuiTypeRegistry.h"

class ZNormalizedValue;

// Builds a value of one type in its initial state and loads the element into it.
using ZSkinValueMaker = std::unique_ptr<ZNormalizedValue> (*)(ZXMLItem& element);

class ZSkinValueCreator final : public ZGuiValueCreator {
 public:
  ZSkinValueCreator(const ZString& name, ZSkinValueMaker make)
      : ZGuiValueCreator(name), make_(make) {}

  std::unique_ptr<ZValue> Create(ZXMLItem& element) const override;

 private:
  ZSkinValueMaker make_;
};

// Registers every value type whose class this library has and that the registry does not hold
// yet, in the vocabulary's order; "signalgeneratorshape" belongs to the signal generator editor,
// which registers it. Running it again adds nothing.
void RegisterSkinValueTypes(ZGuiTypeRegistry& registry);
