#include "views/ZSignalGeneratorValueType.h"

#include "modulation/ZSignalGeneratorShapeValue.h"

namespace {

const ZString& TypeName() {
  static const ZString name("signalgeneratorshape");
  return name;
}

}  // namespace

ZSignalGeneratorShapeCreator::ZSignalGeneratorShapeCreator() : ZGuiValueCreator(TypeName()) {}

std::unique_ptr<ZValue> ZSignalGeneratorShapeCreator::Create(ZXMLItem& element) const {
  auto value = std::make_unique<ZSignalGeneratorShapeValue>(ZValueRef<double>::Own(0.0));
  value->Load(element);
  return value;
}

void RegisterSignalGeneratorShapeValueType(ZGuiTypeRegistry& registry) {
  if (registry.FindValue(TypeName()) == nullptr)
    registry.RegisterValue(std::make_unique<ZSignalGeneratorShapeCreator>());
}
