#include "widgets/controls/ZEditCreators.h"

#include <memory>

#include "gui/ZGuiCreators.h"
#include "gui/ZGuiTypeRegistry.h"
#include "widgets/controls/ZComboEdit.h"
#include "widgets/controls/ZEdit.h"

namespace {

constexpr int32_t kMultiLineMinimalLines = 5;

// Each control belongs to the parent's children from its construction on.
ZControl& MakeEdit(ZControl& parent) { return *new ZEdit(&parent, ZString(), ZString(), true); }

ZControl& MakeMultiLineEdit(ZControl& parent) {
  auto* edit = new ZEdit(&parent, ZString(), ZString(), true);
  edit->SetMultiLine(true);
  edit->layoutRatio.y = 100;
  edit->minimalLineCount = kMultiLineMinimalLines;
  return *edit;
}

ZControl& MakeComboEdit(ZControl& parent) { return *new ZComboEdit(&parent, ZString(), ZString()); }

}  // namespace

void RegisterEditCreators(ZGuiTypeRegistry& registry) {
  RegisterUnlessHeld(registry, std::make_unique<ZMadeControlCreator>(ZString("edit"), &MakeEdit));
  RegisterUnlessHeld(registry,
                     std::make_unique<ZMadeControlCreator>(ZString("multilineedit"), &MakeMultiLineEdit));
  RegisterUnlessHeld(registry, std::make_unique<ZMadeControlCreator>(ZString("comboedit"), &MakeComboEdit));
}
