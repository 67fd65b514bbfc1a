#include "product/ZProductGuiModule.h"

#include <memory>

#include "core/ZModule.h"
#include "gui/ZGuiTypeRegistry.h"
#include "gui/ZWindows.h"
#include "product/ZProductStyle.h"
#include "views/ZSignalGeneratorValueType.h"
#include "views/graph/ZGraphCreators.h"
#include "views/shapes/ZShapeEditorCreators.h"
#include "widgets/creators/ZWidgetCreators.h"

ZProductGuiModule::ZProductGuiModule() {
  Windows().styleFactory = [] { return std::make_unique<ZProductStyle>(); };
}

void ZProductGuiModule::Install() {
  ZModuleRegistry::SetFactory([] { return std::make_unique<ZProductGuiModule>(); });
  for (ZGuiTypeRegistry::CreatorSource source :
       {&RegisterWidgetCreators, &RegisterGraphCreators, &RegisterShapeEditorCreators,
        &RegisterSignalGeneratorShapeValueType}) {
    ZGuiTypeRegistry::AddCreatorSource(source);
  }
}
