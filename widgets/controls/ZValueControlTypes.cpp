#include "widgets/controls/ZValueControlTypes.h"

#include <memory>

#include "gui/ZGuiCreators.h"
#include "gui/ZGuiTypeRegistry.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZSwitcher.h"
#include "widgets/controls/ZTracker.h"
#include "widgets/controls/ZValueButton.h"

namespace {

class ZRotatorCreator final : public ZGuiElementCreator {
 public:
  ZRotatorCreator() : ZGuiElementCreator(ZString("rotator")) {}
  void Create(ZControl& parent, ZXMLItem& element, bool addToLayout) const override {
    auto* knob = new ZKnob(&parent, ZString());  // owned by the parent's children
    knob->MakeRotator();
    FinishDescribedControl(parent, *knob, element, addToLayout);
  }
};

void AddOnce(ZGuiTypeRegistry& registry, std::unique_ptr<ZGuiElementCreator> creator) {
  if (registry.FindElement(creator->GetName()) == nullptr) registry.RegisterElement(std::move(creator));
}

}  // namespace

void RegisterValueControlTypes(ZGuiTypeRegistry& registry) {
  AddOnce(registry, std::make_unique<ZControlCreator<ZTracker>>(ZString("tracker")));
  AddOnce(registry, std::make_unique<ZControlCreator<ZVerticalTracker>>(ZString("vtracker")));
  AddOnce(registry, std::make_unique<ZControlCreator<ZKnob>>(ZString("knob")));
  AddOnce(registry, std::make_unique<ZRotatorCreator>());
  AddOnce(registry, std::make_unique<ZControlCreator<ZValueButton>>(ZString("valuebutton")));
  AddOnce(registry, std::make_unique<ZControlCreator<ZSwitcher>>(ZString("switcher")));
}
