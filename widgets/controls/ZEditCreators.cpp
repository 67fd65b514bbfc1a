#include "widgets/controls/ZEditCreators.h"

#include <memory>

#include "gui/ZGuiCreators.h"
#include "gui/ZGuiTypeRegistry.h"
#include "widgets/controls/ZComboEdit.h"
#include "widgets/controls/ZEdit.h"

namespace {

constexpr int32_t kMultiLineMinimalLines = 5;

class ZEditCreator final : public ZGuiElementCreator {
 public:
  ZEditCreator(const ZString& name, bool multiLine)
      : ZGuiElementCreator(name), multiLine_(multiLine) {}
  void Create(ZControl& parent, ZXMLItem& element, bool addToLayout) const override {
    auto* edit = new ZEdit(&parent, ZString(), ZString(), true);  // owned by parent from here on
    if (multiLine_) {
      edit->SetMultiLine(true);
      edit->layoutRatio.y = 100;
      edit->minimalLineCount = kMultiLineMinimalLines;
    }
    FinishDescribedControl(parent, *edit, element, addToLayout);
  }

 private:
  bool multiLine_;
};

class ZComboEditCreator final : public ZGuiElementCreator {
 public:
  using ZGuiElementCreator::ZGuiElementCreator;
  void Create(ZControl& parent, ZXMLItem& element, bool addToLayout) const override {
    auto* combo = new ZComboEdit(&parent, ZString(), ZString());  // owned by parent
    FinishDescribedControl(parent, *combo, element, addToLayout);
  }
};

}  // namespace

void RegisterEditCreators(ZGuiTypeRegistry& registry) {
  const ZString edit("edit");
  const ZString multi("multilineedit");
  const ZString combo("comboedit");
  if (registry.FindElement(edit) == nullptr) {
    registry.RegisterElement(std::make_unique<ZEditCreator>(edit, false));
  }
  if (registry.FindElement(multi) == nullptr) {
    registry.RegisterElement(std::make_unique<ZEditCreator>(multi, true));
  }
  if (registry.FindElement(combo) == nullptr) {
    registry.RegisterElement(std::make_unique<ZComboEditCreator>(combo));
  }
}
