#include "widgets/files/ZDirectoryTreeCreator.h"

#include <memory>

#include "gui/ZGuiCreators.h"
#include "gui/ZGuiTypeRegistry.h"
#include "widgets/files/ZDirectoryTree.h"

namespace {

class ZDirectoryTreeCreator final : public ZGuiElementCreator {
 public:
  using ZGuiElementCreator::ZGuiElementCreator;
  void Create(ZControl& parent, ZXMLItem& element, bool addToLayout) const override {
    // Owned by parent from here on.
    auto* tree = new ZDirectoryTree(&parent, ZString(), ZString(), false, true);
    FinishDescribedControl(parent, *tree, element, addToLayout);
  }
};

}  // namespace

void RegisterDirectoryTreeCreator(ZGuiTypeRegistry& registry) {
  const ZString name("directorytree");
  if (registry.FindElement(name) == nullptr) {
    registry.RegisterElement(std::make_unique<ZDirectoryTreeCreator>(name));
  }
}
