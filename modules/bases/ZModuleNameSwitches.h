#pragma once
// Behaviour that depends on the name a module was created under. Every such switch is decided
// here, from the creation name alone, so that the modules carry no product names of their own.

#include "core/ZString.h"

// A plug-in created under this name (any case, anywhere in the name) offers no MIDI reset of its
// LFOs.
inline bool ZCreationNameDisablesMIDIReset(const ZString& creationName) {
  return creationName.FindNoCase(ZString("ZPulsekeeper"), 0) >= 0;
}

// A saturator created under such a name stored its "Gain" at half its value before "halfgain"
// marked the documents that hold the whole value.
inline bool ZCreationNameHalvesSaturatorGain(const ZString& creationName) {
  return ZCreationNameDisablesMIDIReset(creationName);
}

// Parents whose saturation stage runs in front of their limiter, by class name.
inline bool ZIsLimiterProductClass(const ZString& className) {
  return ZString("ZApexloud").CompareNoAccent(0, className, 0, 2147483647) == 0;
}

// A dynamics module created under this name (accents folded, case kept, whole name) marks its
// second processor's parameters with the parameter core's option bit.
inline bool ZCreationNameMarksSecondDynamicsStage(const ZString& creationName) {
  return ZString("ZPrismgateMini").CompareNoAccent(0, creationName, 0, 2147483647) == 0;
}

// A plug-in created under this name starts its free-form equaliser in minimum phase at a
// medium quality.
inline bool ZCreationNamePrefersMinimumPhase(const ZString& creationName) {
  return ZCreationNameDisablesMIDIReset(creationName);
}

// Containers of this class report no latency: their linear-phase modules switch to minimum
// phase on loading.
inline bool ZIsLatencyFreeProductClass(const ZString& className) {
  return ZString("ZBeatrail").CompareNoAccent(0, className, 0, 2147483647) == 0;
}
