// GUI descriptions in any saved form (XML text or ZBX) built into a window with the real
// creators of every library, laid out and painted once: the build either succeeds or ends in
// ZException, and a refused description leaves the window as it was.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "fuzz/GuiFuzz.h"
#include "fuzz/WidgetRegistryFuzz.h"
#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzGui gui;
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  ZGuiTypeRegistry* previous = ZGuiTypeRegistry::Install(&FuzzWidgetRegistry());
  {
    ZControl window(nullptr, ZString("Fuzz"));
    new ZControl(&window, ZString("Before"));
    window.SetFlag(ZControlFlag::AutoSaveState, false);
    if (BuildFuzzWindow(window, document)) {
      gui.system.CreateNativeWindow(window, ZString("Fuzz"), false, {0, 0}, {320, 240}, false);
      try {
        // A plastic control refuses a layout it cannot fit with ZException.
        window.UpdateWindow();
        window.InvalidateAll();
        if (ZNativeWindow* record = window.NativeRecord()) window.PerformPaintDispatch(record->backBuffer);
      } catch (const ZException&) {
        FuzzRequire(!window.HasFlag(ZControlFlag::WindowUpdating));
      }
      ZXMLItem dump;
      window.DumpStructure(dump);
      FuzzRequire(dump.GetName().Length() == 0);
      gui.system.DestroyNativeWindow(window);
    }
  }
  ZGuiTypeRegistry::Install(previous);
  return 0;
}
