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

#include "dsp/eq/EqBandDynamics.h"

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

class EqShape {
 public:
  // q = 1/√2.
  static constexpr double kDefaultQ = 0.8746168546108438;
  static constexpr int32_t kHarmonicCount = 16;

  EqShape();
  EqShape(const EqShape&) = delete;
  EqShape& operator=(const EqShape&) = delete;
  virtual ~EqShape() = default;

  static const char* TypeName(int32_t type);
  // The Q position of a human Q, clamped to the positions' range.
  static double PositionOfQ(double q) noexcept;

  // Stores the band into the context's item, or loads it from there. A load reads into a copy
  // and takes it over only when the whole element was read, so a document error (a "Harmonics"
  // "Item" element without "value") leaves the band as it was.
  void Store(const ZStoreContext& context);
  // Every stored field and the applied copies of other.
  void CopyFrom(const EqShape& other);
  // The applied copies take the edited values.
  void CommitApplied() noexcept;

  bool Selected = false;
  double X = 0.0;
  double Y = 0.0;
  bool Enabled = true;
  double Q = kDefaultQ;
  int32_t Type = kEqBandPeak;
  int32_t Order = 5;
  bool Left = true;
  bool Right = true;
  // The band's marker image, set and owned by the band list's owner.
  ZBitmap* OwnerBand = nullptr;
  bool Mute = false;
  double AppliedX = 0.0;
  double AppliedY = 0.0;
  double AppliedQ = kDefaultQ;
  double AppliedDepth = 0.0;
  double HarmonicsDepth = 0.0;
  int32_t HarmonicsMaxCount = 16;
  double HarmonicsSemitones = 12.0;
  bool HarmonicEnabled[kHarmonicCount];
  bool HarmonicsLinear = false;
  EqBandDynamics Dynamics;

 private:
  void Transfer(const ZStoreContext& context);
};
