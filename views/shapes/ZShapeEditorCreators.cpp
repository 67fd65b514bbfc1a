#include "views/shapes/ZShapeEditorCreators.h"

#include <memory>

#include "gui/ZGuiCreators.h"
#include "views/shapes/ZSignalGeneratorEditor.h"

void RegisterShapeEditorCreators(ZGuiTypeRegistry& registry) {
  registry.RegisterElement(
      std::make_unique<ZControlCreator<ZSignalGeneratorEditor>>(ZString("signalgeneratoreditor")));
}
