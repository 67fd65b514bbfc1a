#pragma once
// ZFrequencyMarkerLayer: a draggable vertical mark of a cut-off frequency (the high-pass or the
// low-pass of an equaliser graph), whose value is log10 of hertz over three decades from 20 Hz
// (position 0) to 20000 Hz (position 1). Painting, dragging and the cursor are the x mark's.

#include "core/ZString.h"
#include "views/graph/ZGraphAxisMarker.h"

class ZFrequencyMarkerLayer : public ZGraphMarkerX {
 public:
  // (value - log10 20) / 3, limited to 0..1.
  static double ValueToPosition(double value) noexcept;
  // position x 3 + log10 20, limited to log10 20 .. log10 20000.
  static double PositionToValue(double position) noexcept;
  // The frequency text of 10^value.
  static ZString ValueToText(double value);

  double ValueToAxis(double value) override { return ValueToPosition(value); }
  double AxisToValue(double position) override { return PositionToValue(position); }
  ZString FormatValue(double value) override { return ValueToText(value); }
};
