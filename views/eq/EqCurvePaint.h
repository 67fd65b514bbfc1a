#pragma once
// What the response layers of both equaliser families share: the equaliser axis, the gain range
// they show, their mapping, and the painting of one continuous curve (a fill to a row, then a
// line on top).

#include <cstdint>

#include "core/ZException.h"
#include "draw/ZDrawer.h"

class ZGraphColors;
class ZGraphEditor;
class ZGraphRangeLayer;

// log10 of 20 Hz and of 20000 Hz.
constexpr double kEqAxisMinX = 1.3010299956639813;
constexpr double kEqAxisMaxX = 4.301029995663981;

struct EqDisplayRange {
  double lo = -24.0;
  double hi = 24.0;
  double Clamp(double v) const noexcept { return v < lo ? lo : (v > hi ? hi : v); }
};

// -v..v of the pointed value (-24..24 without one) when symmetric, else fixedMin..fixedMax.
EqDisplayRange EqDisplayRangeOf(const double* value, bool symmetric, int32_t fixedMin,
                                int32_t fixedMax) noexcept;

// The layer's mapping over the equaliser axis horizontally and range vertically, following the
// editor's zoom where the layer's flags ask for it.
void EqMapCurve(ZGraphRangeLayer& layer, ZGraphEditor& editor, const EqDisplayRange& range);

struct EqCurveLook {
  float lineAlpha = 1.0f;
  int32_t lineWidth = 2;
  float fillAlpha = 0.3f;
};

// Fills between the points and baseRow through fill, its alpha scaled by the fill factor, then
// draws the line through the points in color with alpha lineAlpha x color's alpha; a factor up
// to 1e-10 skips its part. A width of 2 or more is scaled by the drawer's zoom.
void EqPaintCurve(ZDrawer& drawer, ZGraphPoints& points, int32_t baseRow, ZGraphColors& fill,
                  uint32_t color, const EqCurveLook& look);
// The line part of EqPaintCurve alone.
void EqPaintCurveLine(ZDrawer& drawer, const ZGraphPoints& points, uint32_t color,
                      const EqCurveLook& look);

// Runs a layer's copy of its equaliser's designed sections: a ZException (a busy or failed lock)
// ends it quietly with the previous copy kept; any other is reported as a system exception.
template <class Copy>
void EqCopyGuarded(Copy&& copy) noexcept {
  try {
    copy();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("EqShapeGraph::Paint"));
  }
}
