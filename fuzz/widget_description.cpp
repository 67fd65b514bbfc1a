// GUI descriptions built with the real creators of every library, then the same bytes read back
// as their saved control state: the build either succeeds or ends in ZException, a refused
// description leaves the window as it was, and the state read never changes the document.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "fuzz/GuiFuzz.h"
#include "fuzz/WidgetRegistryFuzz.h"
#include "gui/ZControl.h"
#include "gui/ZGuiTypeRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzGui gui;  // edits, popups and menus open windows
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  DocumentSnapshot before(document);
  ZGuiTypeRegistry* previous = ZGuiTypeRegistry::Install(&FuzzWidgetRegistry());
  {
    ZControl window(nullptr, ZString("Fuzz"));
    new ZControl(&window, ZString("Before"));
    window.SetFlag(ZControlFlag::AutoSaveState, false);
    if (BuildFuzzWindow(window, document)) {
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
