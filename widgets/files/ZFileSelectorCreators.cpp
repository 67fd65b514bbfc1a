#include "widgets/files/ZFileSelectorCreators.h"

#include <memory>

#include "gui/ZGuiCreators.h"
#include "gui/ZGuiTypeRegistry.h"
#include "widgets/files/ZFileListBox.h"
#include "widgets/files/ZFileSelector.h"

namespace {

class ZMadeControlCreator final : public ZGuiElementCreator {
 public:
  using Make = ZControl* (*)(ZControl& parent);
  ZMadeControlCreator(const ZString& name, Make make) : ZGuiElementCreator(name), make_(make) {}
  void Create(ZControl& parent, ZXMLItem& element, bool addToLayout) const override {
    FinishDescribedControl(parent, *make_(parent), element, addToLayout);
  }

 private:
  Make make_;
};

void RegisterOnce(ZGuiTypeRegistry& registry, const char* tag, ZMadeControlCreator::Make make) {
  const ZString name = ZString::FromUtf8(tag);
  if (registry.FindElement(name) == nullptr) {
    registry.RegisterElement(std::make_unique<ZMadeControlCreator>(name, make));
  }
}

}  // namespace

// The made controls belong to their parent from the start.
void RegisterFileListBoxCreator(ZGuiTypeRegistry& registry) {
  RegisterOnce(registry, "filelistbox", [](ZControl& parent) -> ZControl* {
    return new ZFileListBox(&parent, ZString(), false, true);
  });
}

void RegisterFileSelectorCreator(ZGuiTypeRegistry& registry) {
  RegisterOnce(registry, "fileselector", [](ZControl& parent) -> ZControl* {
    return new ZFileSelector(&parent, ZString(), ZString(), nullptr,
                             ZFileSelector::kDescribedOptions);
  });
}
