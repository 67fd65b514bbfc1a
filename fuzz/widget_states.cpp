// Reads outside bytes as the description element and then the saved control state of each
// widget that is built in code (button, scroller, check box, tab set, splitter, scroll bar,
// zoomer, progress bar, list box, tree, menu, menu bar): whatever the element holds, each read
// ends normally or with ZException, what was read stores again, and the document is not
// changed by the reading.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "fuzz/GuiFuzz.h"
#include "gui/ZButtonBase.h"
#include "gui/ZControl.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZProgressBar.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/controls/ZScrollerContainer.h"
#include "widgets/controls/ZSplitter.h"
#include "widgets/controls/ZTabSet.h"
#include "widgets/controls/ZZoomer.h"
#include "widgets/lists/ZGuiListBox.h"
#include "widgets/lists/ZTreeControl.h"
#include "widgets/menus/ZMenu.h"
#include "widgets/menus/ZMenuBar.h"

namespace {

struct Maker {
  std::function<ZControl*(ZControl&)> make;
  // The tree's state reader adds an empty "selected" path to the element it reads, so it is
  // given a copy.
  bool readsCopy = false;
  // A menu is a window of its own that its owner does not delete.
  bool ownWindow = false;
};

const std::vector<Maker>& Makers() {
  static const std::vector<Maker> makers = {
      {[](ZControl& p) -> ZControl* {
        return new ZCheckBox(&p, ZString("w"), ZString("Title"), ZString());
      }},
      {[](ZControl& p) -> ZControl* { return new ZButton(&p, ZString("w"), ZButton::kOk); }},
      {[](ZControl& p) -> ZControl* {
        return new ZScrollerContainer(&p, ZString("w"), ZScrollerContainer::kVertical,
                                      ZControl::kPanel);
      }},
      {[](ZControl& p) -> ZControl* { return new ZTabSet(&p, ZString("w"), false); }},
      {[](ZControl& p) -> ZControl* { return new ZSplitter(&p, ZString("w"), true); }},
      {[](ZControl& p) -> ZControl* { return new ZScrollBar(&p, ZString("w")); }},
      {[](ZControl& p) -> ZControl* { return new ZZoomer(&p, ZString("w")); }},
      {[](ZControl& p) -> ZControl* { return new ZProgressBar(&p, ZString("w")); }},
      {[](ZControl& p) -> ZControl* { return new ZGuiListBox(&p, ZString("w")); }},
      {[](ZControl& p) -> ZControl* { return new ZTreeControl(&p, ZString("w")); }, true},
      {[](ZControl& p) -> ZControl* { return new ZMenu(&p, ZString("w")); }, false, true},
      {[](ZControl& p) -> ZControl* { return new ZMenuBar(&p, ZString("w")); }},
  };
  return makers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzGui gui;  // edits, popups and menus open windows
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  DocumentSnapshot before(document);
  for (const Maker& maker : Makers()) {
    ZControl root(nullptr, ZString("Fuzz"));
    root.SetFlag(ZControlFlag::AutoSaveState, false);
    ZControl* control = maker.make(root);
    std::unique_ptr<ZControl> window(maker.ownWindow ? control : nullptr);
    try {
      control->LoadFromDescription(document);
    } catch (const ZException&) {
    }
    ZXMLItem copy;
    if (maker.readsCopy) copy.Assign(document);
    try {
      control->LoadControlState(maker.readsCopy ? copy : document);
    } catch (const ZException&) {
    }
    ZXMLItem stored(ZString("ControlState"));
    control->StoreControlState(stored);
    FuzzRequire(before.Matches(document));
  }
  return 0;
}
