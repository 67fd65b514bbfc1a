#pragma once
// ZStyleTrackerElement: how trackers, vertical trackers and progress bars are drawn: a track,
// a selector showing the selected range (from the start to the value, or between a value and a
// maximum), an optional value button at the end of the track and a pointer at each bound value.

#include <cstdint>

#include "draw/ZGeometry.h"
#include "widgets/styles/ZStyleElement.h"

class ZControl;
class ZDrawer;
class ZStyle;
class ZXMLItem;

class ZStyleTrackerElement {
 public:
  // Marks a bound that is not there.
  static constexpr double kNoValue = 1.7e308;

  struct Geometry {
    ZRect track;
    ZSize pointerSize{0, 0};
    ZRect valueButton;  // empty: none
    int32_t start = 0;  // the bottom of a vertical track
    int32_t end = 0;
  };

  ZStyleTrackerElement() = default;
  ZStyleTrackerElement(const ZStyleTrackerElement&) = delete;
  ZStyleTrackerElement& operator=(const ZStyleTrackerElement&) = delete;

  // Empties the four parts and zeroes their lengths.
  void Reset();
  void Load(ZXMLItem& item, ZStyle& style);
  // The track, pointer size, value button and travel range within rect; style is the one the
  // control's window uses.
  Geometry GetGeometry(ZStyle& style, const ZRect& rect, bool showValueButton) const;
  // first and second are fractions or kNoValue. True when no pointer was drawn.
  bool Paint(ZStyle& style, const ZControl& control, ZDrawer& drawer, double first, double second,
             const ZRect& rect, uint8_t paintState, bool showValueButton);
  // The fraction at a position along a horizontal track, not clamped.
  double GetValueAt(ZStyle& style, const ZRect& rect, int32_t position, bool showValueButton) const;

  uint8_t vertical = 0;
  ZStyleElement image;
  ZStyleElement selector;
  ZStyleElement valueButton;
  ZStyleElement pointer;
  int32_t selectorOverlay = 0;
  int32_t borderSize = 0;
  int32_t valueBorderSize = 0;
  int32_t resizePointerX = 1;
  int32_t resizePointerY = 1;
  uint8_t enableValueButton = 0;
  uint8_t enablePointer = 0;
};
