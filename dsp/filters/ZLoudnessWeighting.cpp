#include "dsp/filters/ZLoudnessWeighting.h"

void SetupLoudnessWeighting(ZFilter (&sections)[kLoudnessSectionCount], double sampleRate) {
  constexpr double kUnityAt1kHz = 1.0049859725991726;
  sections[0].Setup(ZFilter::HighShelf, 4.0, 1501.5, sampleRate, 0.7072);
  ZFilter& highPass = sections[1];
  highPass.Setup(ZFilter::HighPass, 0.0, 38.05, sampleRate, 0.5);
  highPass.b0 *= kUnityAt1kHz;
  highPass.b1 *= kUnityAt1kHz;
  highPass.b2 *= kUnityAt1kHz;
}
