#pragma once
// EqShape: one equaliser band as the user edits it and as presets and host state keep it: a point
// on the equaliser graph (X = log10 of the frequency in hertz, Y = gain in dB), its Q, filter type
// and order, channel and mute switches, harmonic copies and dynamics settings. The band design
// reads the applied copies, which change only on construction, after a load and when the owner
// commits an edit.
//
// Q is kept as a normalised position n in 0..1 with q = 20 - 19.95·n^(1/4): n = 0 is the
// narrowest band (q 20), n = 1 the widest (q 0.05); only the stored "q" holds the human Q.
//
// No lock of its own: the band points layer edits bands under the equaliser's lock and the band
// design reads them holding the same lock.

#include <cstdint>

#include "dsp/eq/EqShapeCurveSlot.h"
#include "dsp/eq/ZEqShapeBase.h"

class ZBitmap;
struct ZStoreContext;

enum EqBandType : int32_t {
  kEqBandPeak = 0,
  kEqBandPeakAnalog,
  kEqBandBandShelfHO,
  kEqBandBandShelfOrderHO,
  kEqBandLowShelfHO,
  kEqBandHighShelfHO,
  kEqBandLowShelf,
  kEqBandHighShelf,
  kEqBandLowSlope,
  kEqBandHighSlope,
  kEqBandBandPass,
  kEqBandNotch,
  kEqBandLowPass,
  kEqBandHighPass,
  kEqBandAllPass,
  kEqBandTypeCount
};

class EqShape : public ZEqShapeBase {
 public:
  // q = 1/√2.
  static constexpr double kDefaultQ = kDefaultWidth;

  EqShape();
  EqShape(const EqShape&) = delete;

  static const char* TypeName(int32_t type);
  // The Q position of a human Q, clamped to the positions' range.
  static double PositionOfQ(double q) noexcept { return WidthOfQ(q); }

  // Stores the band into the context's item, or loads it from there. A load reads into a copy
  // and takes it over only when the whole element was read, so a document error (a "Harmonics"
  // "Item" element without "value") leaves the band as it was.
  void Store(const ZStoreContext& context);
  // Every stored field and the applied copies of other.
  void CopyFrom(const EqShape& other) { *this = other; }
  // The applied copies take the edited values.
  void CommitApplied() noexcept { ZEqShapeBase::CommitApplied(Own()); }
  // The band's defaults (order 5, dynamics reset), committed; position, enabled and selected are
  // kept.
  void ResetToDefaults();
  // Band j of n of the default layout over lowerX..upperX (log10 Hz), the dynamics record reset.
  void LayOut(int32_t j, int32_t n, double lowerX, double upperX);

  double Q = kDefaultQ;
  bool Left = true;
  bool Right = true;
  // The band's marker image, set and owned by the band list's owner.
  ZBitmap* OwnerBand = nullptr;
  double AppliedQ = kDefaultQ;
  double AppliedDepth = 0.0;
  bool HarmonicEnabled[kHarmonicCount];
  // The band's own response curve, made by the display that shows it.
  EqShapeCurveSlot Curve;

 private:
  EqShape& operator=(const EqShape&) = default;
  OwnFields Own() { return {Q, Left, Right, HarmonicEnabled, AppliedQ, AppliedDepth}; }
  void Transfer(const ZStoreContext& context);
};
