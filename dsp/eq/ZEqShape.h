#pragma once
// ZEqShape: one band record of a plain equaliser graph (the side-chain equalisers, the automatic
// equaliser): where the band sits (X = log10 of the frequency in hertz, Y = gain in dB), its
// width, filter type and order, channel and mute switches, and its harmonic copies. The band
// design reads the applied copies, which the band parameters and the record list keep current.
//
// The record's dynamics record is neither stored nor evaluated by the plain graph; it starts
// switched off.

#include <cstdint>

#include "dsp/eq/EqShapeCurveSlot.h"
#include "dsp/eq/ZEqShapeBase.h"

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

class ZEqShape : public ZEqShapeBase {
 public:
  // The types the Type parameter offers: every one but "AllPass".
  static constexpr int32_t kOfferedTypeCount = 10;

  ZEqShape();
  ZEqShape(const ZEqShape&) = delete;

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
  void CopyFrom(const ZEqShape& other) { *this = other; }
  // The applied copies take the edited values.
  void CommitApplied() noexcept { ZEqShapeBase::CommitApplied(Own()); }
  // The record's defaults (order 0), committed; position, enabled, selected and the dynamics
  // record are kept.
  void ResetToDefaults() noexcept;
  // Record j of n of the default layout over lowerX..upperX (log10 Hz); the dynamics record is
  // left as it is.
  void LayOut(int32_t j, int32_t n, double lowerX, double upperX);

  double Width = kDefaultWidth;
  bool ChannelL = true;
  bool ChannelR = true;
  double AppliedWidth = kDefaultWidth;
  double AppliedDynamicGain = 0.0;
  bool HarmonicItems[kHarmonicCount];
  // The band's own response curve, made by the display that shows it.
  EqShapeCurveSlot CurveLayer;

 private:
  ZEqShape& operator=(const ZEqShape&) = default;
  OwnFields Own() {
    return {Width, ChannelL, ChannelR, HarmonicItems, AppliedWidth, AppliedDynamicGain};
  }
};
