#include "gui/ZGuiCreators.h"

void FinishDescribedControl(ZControl& parent, ZControl& control, ZXMLItem& element,
                            bool addToLayout) {
  try {
    control.LoadFromDescription(element);
  } catch (...) {
    control.DestroyContents(0);
    delete &control;
    throw;
  }
  if (!addToLayout || parent.primaryChild == &control || parent.layouts.empty()) return;
  ZLayout& layout = *parent.layouts.back();
  layout.Attach(control);
  layout.LoadControlAttributes(control, element);
}

void FinishDescribedLayout(ZControl& parent, ZLayout& layout, ZXMLItem& element) {
  layout.Load(element);
  ZGuiTypeRegistry::Instance().CreateChildren(parent, element, true);
}

void ZLayoutCreator::Create(ZControl& parent, ZXMLItem& element, bool) const {
  FinishDescribedLayout(parent, make_(parent), element);
}

void RegisterUnlessHeld(ZGuiTypeRegistry& registry, std::unique_ptr<ZGuiElementCreator> creator) {
  if (registry.FindElement(creator->GetName()) == nullptr) registry.RegisterElement(std::move(creator));
}
