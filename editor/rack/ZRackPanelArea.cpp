#include "editor/rack/ZRackPanelArea.h"

#include <algorithm>
#include <cmath>

#include "gui/ZControlFlags.h"
#include "gui/ZStyleServices.h"

ZRackPanelArea::ZRackPanelArea(ZControl* parent)
    : ZScrollerContainer(parent, ZString("ModulePanel"), kHorizontal | kVertical, kControl) {
  SetFlag(ZControlFlag::Visible, true);
  content->SetFlag(ZControlFlag::Visible, true);
  content->controlType = kNoBackground;
  SetFlag(ZControlFlag::FitChildren, false);
}

ZPoint ZRackPanelArea::GetMinimalClientSize() { return content->minimalSize; }

void ZRackPanelArea::SetRoom(ZPoint pixels) {
  room_ = pixels;
  // The maximal size is in unscaled units: rounded down, it scales back to at most the room.
  const double zoom = ZStyleServices::Zoom(*this);
  const auto unscaled = [zoom](int32_t n) {
    return n > 0 ? std::max(static_cast<int32_t>(std::floor(n / zoom)), 1) : kNoMaximalSize;
  };
  maximalSize = {unscaled(pixels.x), unscaled(pixels.y)};
}
