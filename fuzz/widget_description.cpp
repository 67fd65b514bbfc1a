// GUI descriptions built with the widget library's own controls (value controls, edits, editors,
// graph views), then the same bytes read back as their saved control state: the build either
// succeeds or ends in ZException, a refused description leaves the window as it was, and the
// state read never changes the document. Names without a widget creator are stood in for.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "fuzz/GuiFuzz.h"
#include "gui/ZControl.h"
#include "gui/ZGuiTypeRegistry.h"
#include "tests/gui/ZStubRegistry.h"
#include "views/graph/ZGraphCreators.h"
#include "widgets/controls/ZEditCreators.h"
#include "widgets/controls/ZValueControlTypes.h"
#include "widgets/editors/ZEditorTypes.h"
#include "widgets/values/ZSkinValueTypes.h"

namespace {

// The directory tree is left to its stand-in: it would read the machine's folders.
ZGuiTypeRegistry& WidgetRegistry() {
  static ZGuiTypeRegistry* registry = [] {
    auto* r = new ZGuiTypeRegistry;
    RegisterSkinValueTypes(*r);
    RegisterValueControlTypes(*r);
    RegisterEditCreators(*r);
    RegisterEditorTypes(*r);
    RegisterGraphCreators(*r);
    RegisterStubsForUnclaimedNames(*r);
    return r;
  }();
  return *registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzGui gui;  // edits, popups and menus open windows
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  DocumentSnapshot before(document);
  ZGuiTypeRegistry* previous = ZGuiTypeRegistry::Install(&WidgetRegistry());
  {
    ZControl window(nullptr, ZString("Fuzz"));
    new ZControl(&window, ZString("Before"));
    window.SetFlag(ZControlFlag::AutoSaveState, false);
    bool built = false;
    try {
      window.LoadFromDescription(document);
      built = true;
    } catch (const ZException&) {
      FuzzRequire(window.children.size() == 1 && window.layouts.empty());
    }
    FuzzRequire(ZDescriptionDepthGuard::Depth() == 0);
    if (built) {
      window.SetFlag(ZControlFlag::SaveSubControlState, true);
      for (ZControl* child : window.children) {
        child->SetFlag(ZControlFlag::EnableSaveState, true);
      }
      try {
        window.LoadControlState(document);
      } catch (const ZException&) {
      }
      ZXMLItem stored(ZString("ControlState"));
      window.StoreControlState(stored);
    }
  }
  ZGuiTypeRegistry::Install(previous);
  FuzzRequire(before.Matches(document));
  return 0;
}
