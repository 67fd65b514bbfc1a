#include "gui/ZControlDrawer.h"

#include "gui/ZControl.h"
#include "gui/ZStyle.h"

namespace {

// The measuring drawer's surface comes first so that it is built before the proxy over it.
struct ZMeasuringSurface {
  ZDrawerToZBitmap surface{nullptr};
};

class ZMeasuringControlDrawer : private ZMeasuringSurface, public ZControlDrawer {
 public:
  explicit ZMeasuringControlDrawer(ZControl& control)
      : ZControlDrawer(surface, control.GetPaintStyle(), &control,
                       static_cast<uint8_t>(control.GetPaintState()), ZPoint{0, 0}, 0, 0,
                       TextShadowOf(control)) {}
};

}  // namespace

ZControlDrawer::ZControlDrawer(ZDrawer& windowDrawer, ZControl& control)
    : ZControlDrawer(windowDrawer, control.GetPaintStyle(), &control,
                     static_cast<uint8_t>(control.GetPaintState()), control.windowPosition,
                     control.OccupiedSize().x, control.OccupiedSize().y, TextShadowOf(control)) {}

std::unique_ptr<ZControlDrawer> ZControlDrawer::ForMeasuring(ZControl& control) {
  return std::make_unique<ZMeasuringControlDrawer>(control);
}

uint8_t ZControlDrawer::TextShadowOf(ZControl& control) {
  ZStyle* style = control.GetPaintStyle();
  return style != nullptr && (control.styleBits & ZControl::kStyleTextShadow) != 0
             ? style->GetTextShadowAlpha(control)
             : 0;
}
