#pragma once
// ZControlDrawer: the drawer proxy that paints one control. Its origin is the control's place in
// the window, its size the control's, and it answers the style services from the style for that
// control and its paint state instead of passing them on. A paint state set on the drawer
// changes what it answers, never the control's own state.

#include <cstdint>
#include <memory>

#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZDrawerWithStyle.h"
#include "gui/ZDrawerProxy.h"

class ZControl;

class ZControlDrawer : public ZDrawerWithStyle<ZDrawerProxy> {
 public:
  ZControlDrawer(ZDrawer& windowDrawer, ZStyleInterface* style, const ZControl* control,
                 uint8_t paintState, ZPoint origin, int32_t width, int32_t height,
                 uint8_t textShadowAlpha)
      : ZDrawerWithStyle<ZDrawerProxy>(style, control, paintState, windowDrawer, origin, width,
                                       height) {
    SetTextShadowAlpha(textShadowAlpha);
  }
  // Paints the control into its window's drawer: at the control's window position, at its
  // occupied size, in its paint state, with its window's style and its text shadow.
  ZControlDrawer(ZDrawer& windowDrawer, ZControl& control);

  // A drawer that only measures for the control: no target, origin 0, no size override.
  static std::unique_ptr<ZControlDrawer> ForMeasuring(ZControl& control);

  // The text shadow a control is painted with: its type's from the style when the control
  // asks for one, else none.
  static uint8_t TextShadowOf(ZControl& control);
};
