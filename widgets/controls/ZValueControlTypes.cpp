#include "widgets/controls/ZValueControlTypes.h"

#include <memory>

#include "gui/ZGuiCreators.h"
#include "gui/ZGuiTypeRegistry.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZSwitcher.h"
#include "widgets/controls/ZTracker.h"
#include "widgets/controls/ZValueButton.h"

namespace {

ZControl& MakeRotator(ZControl& parent) {
  auto* knob = new ZKnob(&parent, ZString());  // owned by the parent's children
  knob->MakeRotator();
  return *knob;
}

}  // namespace

void RegisterValueControlTypes(ZGuiTypeRegistry& registry) {
  RegisterUnlessHeld(registry, std::make_unique<ZControlCreator<ZTracker>>(ZString("tracker")));
  RegisterUnlessHeld(registry, std::make_unique<ZControlCreator<ZVerticalTracker>>(ZString("vtracker")));
  RegisterUnlessHeld(registry, std::make_unique<ZControlCreator<ZKnob>>(ZString("knob")));
  RegisterUnlessHeld(registry, std::make_unique<ZMadeControlCreator>(ZString("rotator"), &MakeRotator));
  RegisterUnlessHeld(registry, std::make_unique<ZControlCreator<ZValueButton>>(ZString("valuebutton")));
  RegisterUnlessHeld(registry, std::make_unique<ZControlCreator<ZSwitcher>>(ZString("switcher")));
}
