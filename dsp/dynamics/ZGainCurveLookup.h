#pragma once
// ZGainCurveLookup: the gain a dynamics detector reads off a transfer curve at a level x,
// curve(x) / x (ZEnvelopeFollower's CurveGain and SecondCurveGain in the linear domain). The
// curve's cached segment walk makes slowly moving levels cost one comparison: it walks down from
// the segment used last while x lies below the previous segment's end, then up while x reaches
// the current segment's end, so a level exactly at a boundary belongs to the segment after it.
// Levels at or below 1e-30 (and NaN) read the gain at the curve's start, taken at 1e-30, instead
// of dividing by zero.

class ZEnvelopeCurve;

struct ZGainCurveLookup {
  static constexpr double kLowestLevel = 1e-30;

  static double Gain(ZEnvelopeCurve& curve, double x);
};
