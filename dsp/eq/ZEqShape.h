#pragma once
// ZEqShape: one band record of a plain equaliser graph (the side-chain equalisers, the automatic
// equaliser): where the band sits (X = log10 of the frequency in hertz, Y = gain in dB), its
// width, filter type and order, channel and mute switches, and its harmonic copies. The band
// design reads the applied copies, which the band parameters and the record list keep current.
//
// Width is a normalised position 0..1 with q = 20 - 19.95·Width^(1/4): 0 is the narrowest band
// (q 20), 1 the widest (q 0.05); only the stored "q" holds the human Q.
//
// The store helpers below are shared with the integrated equaliser's band (EqShape), which keeps
// the same keys.

#include <cstdint>

#include "dsp/eq/EqBandDynamics.h"

class ZString;
struct ZStoreContext;

// The band-type table: the ZFilter type numbers by name. Types 10 and 11 both name "AllPass".
enum ZEqShapeType : int32_t {
  kEqShapePeak = 0,
  kEqShapePeakAnalog,
  kEqShapeLowShelf,
  kEqShapeHighShelf,
  kEqShapeLowPass,
  kEqShapeHighPass,
  kEqShapeLowPass6,
  kEqShapeHighPass6,
  kEqShapeBandPass,
  kEqShapeNotch,
  kEqShapeAllPass,
  kEqShapeTypeCount = 12
};

class ZEqShape {
 public:
  // q = 1/√2.
  static constexpr double kDefaultWidth = 0.8746168546108438;
  static constexpr int32_t kHarmonicCount = 16;
  // The types the Type parameter offers: every one but "AllPass".
  static constexpr int32_t kOfferedTypeCount = 10;

  ZEqShape();
  ZEqShape(const ZEqShape&) = delete;
  ZEqShape& operator=(const ZEqShape&) = delete;
  virtual ~ZEqShape() = default;

  // The table of type names; TypeName is "" outside it.
  static const char* const* TypeNames();
  static const char* TypeName(int32_t type);
  // The index of a name in any letter case; -1 when no type has it.
  static int32_t FindType(const ZString& name);

  // Stores the band into the context's item, or loads it from there (a missing key loads its
  // default); a load ends with the applied copies taking the loaded values. Document errors
  // propagate with the band partly loaded: callers load into a copy.
  void Store(const ZStoreContext& context);
  // Every stored field and the applied copies of other.
  void CopyFrom(const ZEqShape& other);
  // The applied copies take the edited values.
  void CommitApplied() noexcept;

  // "X" and "Y" (written from 1e-10 on) and "Enabled" (written when off).
  static void StorePoint(const ZStoreContext& context, double& x, double& y, bool& enabled);
  // "q", the human Q of a width, written when it differs from 1/√2 by more than 1e-5; a loaded
  // Q is limited to 0.05..20 before it becomes a width.
  static void StoreWidth(const ZStoreContext& context, double& width);
  // The "Harmonics" element's "Item0".."Item15" switches (written when off); a document without
  // the element keeps the switches as they are.
  static void StoreHarmonicItems(const ZStoreContext& context, bool (&items)[kHarmonicCount]);
  // The width of a human Q, limited to 0..1.
  static double WidthOfQ(double q) noexcept;

  bool Selected = false;
  double X = 0.0;
  double Y = 0.0;
  bool Enabled = true;
  double Width = kDefaultWidth;
  int32_t Type = kEqShapePeak;
  int32_t Order = 0;
  bool ChannelL = true;
  bool ChannelR = true;
  bool Mute = false;
  double AppliedX = 0.0;
  double AppliedY = 0.0;
  double AppliedWidth = kDefaultWidth;
  double AppliedDynamicGain = 0.0;
  double HarmonicsDepth = 0.0;
  int32_t HarmonicsMaxCount = 16;
  double HarmonicsSemitones = 12.0;
  bool HarmonicItems[kHarmonicCount];
  bool HarmonicsLinear = false;
  // Neither stored nor evaluated by the plain graph; it starts switched off.
  EqBandDynamics Dynamics;
};
