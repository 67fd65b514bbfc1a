#pragma once
// The type registry with the real creators of every library, for the description targets. The
// directory tree is left to a stand-in (it would read the machine's folders), and so are the
// tags whose classes no library builds yet.

#include <memory>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"

#include "gui/ZGuiCreators.h"
#include "gui/ZGuiTypeRegistry.h"
#include "tests/gui/ZStubRegistry.h"
#include "views/graph/ZGraphCreators.h"
#include "views/shapes/ZShapeEditorCreators.h"
#include "widgets/creators/ZWidgetCreators.h"

inline ZGuiTypeRegistry& FuzzWidgetRegistry() {
  static ZGuiTypeRegistry* registry = [] {
    auto* r = new ZGuiTypeRegistry;
    r->RegisterElement(std::make_unique<ZControlCreator<ZStubControl>>(ZString("directorytree")));
    RegisterWidgetCreators(*r);
    RegisterGraphCreators(*r);
    RegisterShapeEditorCreators(*r);
    RegisterStubsForUnclaimedNames(*r);
    return r;
  }();
  return *registry;
}

// Builds the description into the window (which holds one child already): true when it was
// built; a refusal must leave the window as it was.
inline bool BuildFuzzWindow(ZControl& window, ZXMLItem& document) {
  bool built = false;
  try {
    window.LoadFromDescription(document);
    built = true;
  } catch (const ZException&) {
    FuzzRequire(window.children.size() == 1 && window.layouts.empty());
  }
  FuzzRequire(ZDescriptionDepthGuard::Depth() == 0);
  return built;
}
