// Saved control states, in any saved form, loaded into a gallery of every widget tag and value
// type: every input loads or ends in ZException, the gallery stores a state afterwards, and the
// load never changes the document it reads.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "fuzz/GuiFuzz.h"
#include "fuzz/WidgetRegistryFuzz.h"
#include "gui/ZControl.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "tests/widgets/creators/ZGallery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzGui gui;  // edits, popups and menus open windows
  static const std::unique_ptr<ZXMLItem> description = ParseDescription(GalleryDescription().c_str());
  ZXMLItem state;
  if (!LoadFuzzDocument(data, size, state)) return 0;
  DocumentSnapshot before(state);
  ZGuiTypeRegistry* previous = ZGuiTypeRegistry::Install(&FuzzWidgetRegistry());
  {
    // A gallery of its own for each input, so that every input replays alone.
    ZControl gallery(nullptr, ZString("Gallery"));
    gallery.SetFlag(ZControlFlag::AutoSaveState, false);
    gallery.LoadFromDescription(*description);
    try {
      gallery.LoadControlState(state);
    } catch (const ZException&) {
    }
    ZXMLItem stored(ZString("ControlState"));
    gallery.StoreControlState(stored);
  }
  ZGuiTypeRegistry::Install(previous);
  FuzzRequire(before.Matches(state));
  return 0;
}
