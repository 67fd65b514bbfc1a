#include "widgets/editors/ZEditorTypes.h"

#include <memory>

#include "gui/ZGuiCreators.h"
#include "gui/ZGuiTypeRegistry.h"
#include "widgets/editors/ZColorButton.h"
#include "widgets/editors/ZColorEditor.h"
#include "widgets/editors/ZSelector.h"
#include "widgets/editors/ZVectorEditor.h"

void RegisterEditorTypes(ZGuiTypeRegistry& registry) {
  std::unique_ptr<ZGuiElementCreator> creators[] = {
      std::make_unique<ZControlCreator<ZSelector>>(ZString("selector")),
      std::make_unique<ZControlCreator<ZVectorEditor>>(ZString("vector2deditor")),
      std::make_unique<ZControlCreator<ZColorEditor>>(ZString("coloreditor")),
      std::make_unique<ZControlCreator<ZColorSelectButton>>(ZString("colorselectbutton")),
  };
  for (auto& creator : creators) RegisterUnlessHeld(registry, std::move(creator));
}
