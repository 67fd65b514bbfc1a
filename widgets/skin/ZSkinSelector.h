#pragma once
// ZSkinSelector: the switch of the skin-described editor. It shows one of a few states of a
// stepped value, either as the skin knob's frames or as a row (or column) of rounded rectangles
// with the current one in the on colours, and changes state by clicks: the next state, back or
// forward by arrow halves, the state under the pointer, or the state of a click area. Presses on
// picture pixels below the minimum click alpha reach the control behind. Without a value it is a
// command control that the editor wires.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <vector>

#include "gui/ZControl.h"
#include "widgets/skin/ZSkinKnob.h"

class ZSkinSelector : public ZSkinKnob {
 public:
  // A click area in skin units, corners inclusive, and the state it selects.
  struct Item {
    double value = 0.0;
    ZRect area;
  };
  // What the loader reads besides the knob's keys, taken over whole when the load succeeds.
  struct Options {
    bool rectangles = false;
    uint32_t rectColor[2] = {0xFF000000u, 0xFF000000u};
    uint8_t rectFilled[2] = {255, 255};
    int32_t rectRound = 0;
    int32_t spacing = 0;
    bool clickSwitch = true;
    bool arrows = false;
    bool vertical = false;
    uint8_t stateAlpha[2] = {255, 255};
    uint8_t minClickAlpha = 0;
    std::vector<Item> items;
  };

  ZSkinSelector(ZControl* parent, const ZString& id, ZNormalizedValue* value, bool ownsValue);

  bool PaintStyleBackground(ZDrawer& drawer) override;
  int32_t OnEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;
  // The knob's loader, then the selector's keys and click areas; a failed load leaves the
  // selector as it was.
  void LoadSkin(ZXMLItem& node, const ZSkinImages& images) override;
  // The click test by picture alpha; point relative to the control.
  bool HitsOpaquePixel(ZPoint point);

  const Options& GetOptions() const noexcept { return options_; }

  // Fired at once, with the selector, after a click set the value above one half.
  ZControlEvent switchedOn;

 private:
  static Options ReadOptions(ZXMLItem& node);
  void PaintRectangles(ZDrawer& drawer, ZPoint extent, int32_t n);
  int32_t OnValueEvent(ZInputEvent& event, ZPoint local, int32_t n);
  int32_t OnToggleEvent(ZInputEvent& event, ZPoint local);
  // The position of a left press among n states, or none (-2) when the press is passed on.
  double PressPosition(ZPoint local, int32_t n);
  // Sets the position (clamped into the value), notifies, and fires switchedOn above one half.
  void SetPosition(double p);
  // The next visible, enabled sibling under the point gets the event, else the plain control.
  int32_t PassOn(ZInputEvent& event);
  // The index of the area holding the point (control pixels), or -1.
  int32_t ItemAt(ZPoint local) const;
  // The states clicks step through: n, or the value's step count when that is smaller.
  int32_t StateCount(int32_t n) const;
  // rint((states - 1) x) of the unquantised position, within 0 .. states - 1.
  int32_t CurrentState(int32_t states) const;

  Options options_;
};
