#pragma once
// A generator in mode "Normal" with every source and transformation switched on, for the tests
// and the benchmark that render the busiest cycle.

#include "modulation/ZSignalGenerator.h"

inline void SetEveryTransformation(ZSignalGenerator& generator) {
  ZSignalGenerator::ShapeSettings& s = generator.LiveShape;
  s.Shape = 6.4;
  s.EnvelopeDepth = 0.3;
  s.StepDepth = 0.3;
  s.Phase = 0.1;
  s.Skew = 0.4;
  s.FullSkew = -0.3;
  s.Halve = 0.2;
  s.Harmonic[2] = 0.5;
  s.HarmonicPhase[2] = 0.3;
  s.Smoothness = 0.8;
  s.PostEnable = true;
  generator.Settings.TransformEnable = true;
  generator.Settings.AmplitudeTransformEnable = true;
}
