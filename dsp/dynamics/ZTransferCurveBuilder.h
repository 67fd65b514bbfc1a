#pragma once
// BuildTransferCurve: turns a few dynamics stages (threshold, ratio, knee, range, and whether the
// ratio acts above or below the threshold), an optional gate and an upper end into the points of
// a transfer curve (input level -> output level, linear amplitude). The construction works in
// decibels on a list of breakpoints, each the start of a straight segment; -140 dB is the floor.

#include <cstdint>

class ZPointCurve;

struct ZCurveStage {
  // Linear amplitude.
  double Threshold = 1.0;
  // Input dB per output dB above the threshold (compression), or output dB per input dB below it
  // (expansion); within 1e-10 of 20 means infinite.
  double Ratio = 1.0;
  // Corner rounding given to the stage's points.
  double Knee = 0.0;
  // dB over which the ratio acts; 96 means unlimited.
  double Range = 96.0;
  // 1: the ratio acts above the threshold; 0: below it.
  uint8_t AboveThreshold = 1;
};

struct ZCurveGate {
  double Level = 0.0;  // linear
  double Curvature = 0.0;
  double Width = 0.0;       // dB
  double FloorLevel = 0.0;  // linear; values below 1e-40 count as 1e-40
};

// Appends the curve's points to curve (an empty one) and returns the smallest stage threshold
// (1.7e308 without stages). gate may be null. topDb is the input level of the curve's upper end
// (0 for compressors, 20 for saturators); extend adds a point at +64 dB on the last segment.
// Thresholds and a gate level of 0 or less count as -140 dB.
double BuildTransferCurve(const ZCurveStage* stages, int32_t count, const ZCurveGate* gate,
                          ZPointCurve& curve, double topDb, bool extend);
