#include "views/graph/ZGraphCreators.h"

#include <memory>

#include "gui/ZGuiCreators.h"
#include "views/graph/ZGraphEditor.h"

namespace {

class ZGraphEditorCreator final : public ZGuiElementCreator {
 public:
  ZGraphEditorCreator() : ZGuiElementCreator(ZString("grapheditor")) {}
  void Create(ZControl& parent, ZXMLItem& element, bool addToLayout) const override {
    auto* editor = new ZGraphEditor(&parent, ZString());  // owned by parent's children
    FinishDescribedControl(parent, *editor, element, addToLayout);
    editor->SetEnabled(true);
  }
};

}  // namespace

void RegisterGraphCreators(ZGuiTypeRegistry& registry) {
  registry.RegisterElement(std::make_unique<ZGraphEditorCreator>());
}
