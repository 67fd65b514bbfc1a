#include "views/graph/ZGraphCreators.h"

#include <memory>

#include "gui/ZGuiCreators.h"
#include "views/graph/ZGraphEditorControl.h"

namespace {

class ZGraphEditorCreator final : public ZGuiElementCreator {
 public:
  ZGraphEditorCreator() : ZGuiElementCreator(ZString("grapheditor")) {}
  void Create(ZControl& parent, ZXMLItem& element, bool addToLayout) const override {
    // Number 0: the caption "0" until the description sets one.
    auto* editor = new ZGraphEditorControl(&parent, ZString(), 0, 0);  // owned by parent's children
    FinishDescribedControl(parent, *editor, element, addToLayout);
  }
};

}  // namespace

void RegisterGraphCreators(ZGuiTypeRegistry& registry) {
  registry.RegisterElement(std::make_unique<ZGraphEditorCreator>());
}
