// Reads outside bytes as a window state file and applies them to a window with a collapsible
// panel, named children and tool buttons on the scripted window system: whatever the file
// holds, the window ends inside the work area, the toggles take 8-bit values and the file is
// not changed by the reading.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/DocumentFuzz.h"
#include "gui/ZControl.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "io/ZXMLItem.h"

namespace {

constexpr platform::NativeRect kWorkArea{0, 0, 1919, 1039};

struct Gui {
  Gui() {
    fake.SetMonitors({{{0, 0, 1919, 1079}, kWorkArea, 96}});
    system.Initialize();
  }
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZWindows windows{system};
};

ZControl& Child(ZControl& parent, const char* id) {
  auto* child = new ZControl(&parent, ZString::FromUtf8(id));
  child->SetFlag(ZControlFlag::EnableSaveState, true);
  child->SetFlag(ZControlFlag::Collapsable, true);
  child->SetFlag(ZControlFlag::SaveSubControlState, true);
  return *child;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Gui gui;
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  DocumentSnapshot before(document);
  uint8_t toggles[2] = {0, 0};
  {
    ZControl window(nullptr, ZString("Fuzz"));
    window.SetFlag(ZControlFlag::AutoWidth, false);
    window.SetFlag(ZControlFlag::AutoHeight, false);
    window.size = {400, 300};
    window.minimalSize = {50, 40};
    window.InitAsWindow(nullptr, ZString("Fuzz"), false, {100, 100}, {400, 300}, false);
    window.SetFlag(ZControlFlag::SaveWindowPos, true);
    window.SetFlag(ZControlFlag::SaveWindowSize, true);
    window.SetFlag(ZControlFlag::SaveSubControlState, true);
    window.SetFlag(ZControlFlag::Collapsable, true);
    window.SetFlag(ZControlFlag::LayoutValid, true);
    Child(Child(window, "panel"), "inner");
    Child(window, "list");
    const char* names[] = {"loop", "snap"};
    for (int32_t i = 0; i < 2; ++i) {
      auto button = std::make_unique<ZToolButton>();
      button->name = ZString::FromUtf8(names[i]);
      button->toggleState = &toggles[i];
      button->flags = ZToolButton::kSaveState;
      window.AddSubObject(std::move(button));
    }
    window.LoadControlState(document);
    if (!window.IsMaximized() && !window.IsCollapsed()) {
      const ZPoint at = window.position;
      FuzzRequire(at.x >= kWorkArea.x1 && at.y >= kWorkArea.y1 &&
                  at.x + window.size.x - 1 <= kWorkArea.x2 &&
                  at.y + window.size.y - 1 <= kWorkArea.y2);
    }
    // What was read stores again.
    ZXMLItem stored(ZString("ControlState"));
    window.StoreControlState(stored);
  }
  FuzzRequire(before.Matches(document));
  return 0;
}
