#pragma once
// ZControlDrawer: the drawer proxy that paints one control. Its origin is the control's place in
// the window, its size the control's, and it answers the style services from the style for that
// control and its paint state instead of passing them on.

#include <cstdint>

#include "draw/ZDrawerWithStyle.h"
#include "gui/ZDrawerProxy.h"

class ZControlDrawer : public ZDrawerWithStyle<ZDrawerProxy> {
 public:
  ZControlDrawer(ZDrawer& windowDrawer, ZStyleInterface* style, const ZControl* control,
                 uint8_t paintState, ZPoint origin, int32_t width, int32_t height,
                 uint8_t textShadowAlpha)
      : ZDrawerWithStyle<ZDrawerProxy>(style, control, paintState, windowDrawer, origin, width,
                                       height) {
    SetTextShadowAlpha(textShadowAlpha);
  }
};
