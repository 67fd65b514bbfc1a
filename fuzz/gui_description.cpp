// GUI descriptions in any saved form (XML text or ZBX) built into a window and laid out: the
// build either succeeds or ends in ZException, and a refused description leaves the window as it
// was. The controls of libraries above the GUI core are stood in for by plain controls.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "gui/ZControl.h"
#include "gui/ZGuiTypeRegistry.h"
#include "tests/gui/ZStubRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  ZGuiTypeRegistry* previous = ZGuiTypeRegistry::Install(&StubbedRegistry());
  {
    ZControl window(nullptr, ZString("Fuzz"));
    new ZControl(&window, ZString("Before"));
    try {
      window.LoadFromDescription(document);
      // A built window lays itself out; a plastic stand-in refuses with ZException.
      window.SetFlag(ZControlFlag::AutoSaveState, false);
      try {
        window.UpdateWindow();
      } catch (const ZException&) {
        FuzzRequire(!window.HasFlag(ZControlFlag::WindowUpdating));
      }
      ZXMLItem dump;
      window.DumpStructure(dump);
      FuzzRequire(dump.GetName().Length() == 0);
    } catch (const ZException&) {
      FuzzRequire(window.children.size() == 1 && window.layouts.empty());
    }
    FuzzRequire(ZDescriptionDepthGuard::Depth() == 0);
  }
  ZGuiTypeRegistry::Install(previous);
  return 0;
}
