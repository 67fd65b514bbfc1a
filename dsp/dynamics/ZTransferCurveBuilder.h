#pragma once
// BuildTransferCurve: turns a few dynamics stages (threshold, ratio, knee, range, and whether the
// ratio acts above or below the threshold), an optional gate and an upper end into the points of
// a transfer curve (input level -> output level, linear amplitude). The construction works in
// decibels on a list of breakpoints, each the start of a straight segment; -140 dB is the floor.
// Segments steeper than one dB per dB get further points on their decibel line, so that the
// curve keeps its decibel shape in every domain a follower interpolates it in.

#include <cstdint>

#include "dsp/dynamics/ZCurvePointArray.h"

class ZEnvelope;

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

// One entry of the builder's working list: the start of a straight segment in decibels.
struct ZCurveBreakpoint {
  double X;      // input dB
  double Ratio;  // positive: an expansion breakpoint; -1 otherwise
  double Slope;  // input dB per output dB of the segment that starts here
  double Knee;
  double Range;
  double Y;  // output dB
};

// The builder's working list, kept by an owner that rebuilds its curve where nothing may be
// allocated (a re-setup on the audio thread) and reserved beforehand.
class ZTransferCurveWork {
 public:
  // The most breakpoints that count stages (ranges of 0 dB or more), a gate and the upper end
  // can give when neither a threshold nor the upper end lies above highestDb: the floor, the
  // stages and the upper end; one more per stage (an expansion's start, or where a
  // compression's range ends); one per further 96 dB that a range's end can step up before the
  // next breakpoint; the gate's two.
  static int32_t MostBreakpoints(int32_t count, double highestDb) noexcept;
  // The most points the curve gets from those: the breakpoints, (0, 0), the extension and the
  // points that steep segments carry along their decibel line.
  static int32_t MostPoints(int32_t count, double highestDb) noexcept;

  // [not the audio thread] Room for MostBreakpoints(count, highestDb).
  void Reserve(int32_t count, double highestDb) {
    breakpoints_.Reserve(static_cast<size_t>(MostBreakpoints(count, highestDb)));
  }

 private:
  friend double BuildTransferCurve(const ZCurveStage*, int32_t, const ZCurveGate*, ZEnvelope&,
                                   double, bool, ZTransferCurveWork&);
  ZCurvePointArray<ZCurveBreakpoint, &ZCurveBreakpoint::X> breakpoints_;
};

// Appends the curve's points to curve (an empty one) and returns the smallest stage threshold
// (1.7e308 without stages). gate may be null. topDb is the input level of the curve's upper end
// (0 for compressors, 20 for saturators); extend adds a point at +64 dB on the last segment.
// Thresholds and a gate level of 0 or less count as -140 dB.
double BuildTransferCurve(const ZCurveStage* stages, int32_t count, const ZCurveGate* gate,
                          ZEnvelope& curve, double topDb, bool extend);
// The same in work's storage: allocates nothing when work and curve have room for
// MostBreakpoints and MostPoints of the stages (ZEnvelope::ReservePoints).
double BuildTransferCurve(const ZCurveStage* stages, int32_t count, const ZCurveGate* gate,
                          ZEnvelope& curve, double topDb, bool extend, ZTransferCurveWork& work);
