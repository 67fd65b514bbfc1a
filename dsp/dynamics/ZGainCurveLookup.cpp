#include "dsp/dynamics/ZGainCurveLookup.h"

#include "dsp/curves/ZEnvelopeCurve.h"

double ZGainCurveLookup::Gain(ZEnvelopeCurve& curve, double x) {
  if (!(x > kLowestLevel)) x = kLowestLevel;
  return curve.Evaluate(x) / x;
}
