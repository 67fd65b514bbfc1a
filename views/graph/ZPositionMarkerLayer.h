#pragma once

// ZPositionMarkerLayer: a captioned mark on the x axis bound to a position (a time in seconds,
// a sample position) that the user drags within 0 .. an upper limit. While dragged it shows
// the position through the editor's x-axis formatter, so the tag reads like the axis.
//
// Threads: [main thread] everything.

#include "core/ZString.h"
#include "views/graph/ZGraphAxisMarker.h"

class ZPositionMarkerLayer : public ZGraphMarkerX {
 public:
  ZPositionMarkerLayer(const ZString& caption, double& position);

  // Also pulls the bound position into the new range.
  void SetUpperLimit(double limit);
  double UpperLimit() const noexcept { return RangeX.max; }

  ZString FormatValue(double value) override;
};
