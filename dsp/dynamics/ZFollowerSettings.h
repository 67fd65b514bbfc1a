#pragma once
// ZFollowerSettings: the detector settings extended by the transfer stage of an envelope
// follower: mix, gains, make-up share, inversion, the coordinates in which the transfer curves
// interpolate, and the curves themselves (input level -> output level, linear amplitude). The
// record copies (its envelopes allocate their points) but does not assign: owners that rebuild it
// on the audio thread keep one, reserve its curves and copy points with CopyPointsFrom. The
// record has no defaults of its own: owners start from SetDefaults and the values below, then set
// what they need.

#include <cstdint>

#include "dsp/dynamics/ZDetectorSettings.h"
#include "dsp/curves/ZEnvelope.h"

enum ZCurveDomain : int32_t {
  kCurveLinear = 0,
  kCurveSquared = 1,      // the curve interpolates between square roots
  kCurveLogarithmic = 2,  // between natural logarithms
};

struct ZFollowerSettings : ZDetectorSettings {
  double Mix = 1.0;
  double InputGain = 1.0;
  double OutputGain = 1.0;
  double GainScale = 1.0;
  double AutoGain = 0.0;
  bool Invert = false;
  int32_t CurveDomain = kCurveSquared;
  bool UseSecondCurve = false;
  ZEnvelope TransferCurve;
  ZEnvelope SecondCurve;
};
