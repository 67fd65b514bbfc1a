#include "editor/rack/ZRackPanelArea.h"

#include <algorithm>

#include "gui/ZControlFlags.h"

ZRackPanelArea::ZRackPanelArea(ZControl* parent)
    : ZScrollerContainer(parent, ZString("ModulePanel"), kHorizontal | kVertical, kControl) {
  SetFlag(ZControlFlag::Visible, true);
  content->SetFlag(ZControlFlag::Visible, true);
  content->controlType = kNoBackground;
}

ZPoint ZRackPanelArea::GetMinimalClientSize() {
  const ZPoint whole = content->minimalSize;
  return {room.x > 0 ? std::min(whole.x, room.x) : whole.x,
          room.y > 0 ? std::min(whole.y, room.y) : whole.y};
}
