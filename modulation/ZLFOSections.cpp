#include "modulation/ZLFOSections.h"

#include <algorithm>
#include <cmath>

namespace {

using LFOOwn = ZValueRef<double>;

// The placeholder every numeric parameter holds until the set-up: 0 over 0 .. 1.
LFOOwn LFOPlaceholder() { return LFOOwn::Own(0.0); }

}  // namespace

const char* const ZLFONames::kModes[5] = {"Normal", "Envelope", "MIDI Envelope", "Random",
                                          "Pitch"};
const char* const ZLFONames::kTransientModes[4] = {"Enhanced", "Basic", "Enhanced (attack only)",
                                                   "Basic (attack only)"};
const char* const ZLFONames::kReleaseTimeModes[6] = {"Manual",   "Automatic", "Automatic fast",
                                                     "Linear 1", "Linear 2",  "Opto"};
const char* const ZLFONames::kFollowerModes[4] = {"Linear", "Squared", "Logarithmic", "Direct"};
const char* const ZLFONames::kTriggerSources[2] = {"MIDI", "Audio"};
const char* const ZLFONames::kActions[7] = {"Start single", "Start",  "Start forced", "Start legato",
                                            "Stop single",  "Stop",   "Ignore"};
const char* const ZLFONames::kRandomModes[3] = {"Smooth", "Steps", "Change on MIDI note"};
const char* const ZLFONames::kPitchDetectionModes[3] = {"Robust", "Spectrum",
                                                        "Loudest frequency"};

ZLFOSectionMeters::ZLFOSectionMeters() {
  Feeds[0].Create(ZModulatorMeterSource::Scale::kDecibel80);
  Feeds[1].Create(ZModulatorMeterSource::Scale::kPlain);
  Feeds[2].Create(ZModulatorMeterSource::Scale::kPlain);
}

ZLFOFollower::ZLFOFollower()
    : LFOModulation(LFOPlaceholder(), 0.0, 1.0),
      Attack(LFOPlaceholder(), 0.0, 1.0),
      Release(LFOPlaceholder(), 0.0, 1.0),
      Hold(LFOPlaceholder(), 0.0, 1.0),
      RMSLength(LFOPlaceholder(), 0.0, 1.0),
      Delay(LFOPlaceholder(), 0.0, 1.0),
      Phase(LFOPlaceholder(), 0.0, 1.0),
      IntervalSize(LFOPlaceholder(), 0.0, 1.0),
      LevelMin(LFOPlaceholder(), 0.0, 1.0),
      LevelMax(LFOPlaceholder(), 0.0, 1.0),
      LevelMinMarker("Level Min", &LevelMin.GetValue().GetCell()),
      LevelMaxMarker("Level Max", &LevelMax.GetValue().GetCell()),
      Threshold(LFOPlaceholder(), 0.0, 1.0),
      BandpassMin(LFOOwn::Own(20.0), 20.0, 20000.0),
      BandpassMax(LFOOwn::Own(20000.0), 20.0, 20000.0),
      BandpassQ(LFOPlaceholder(), 0.0, 1.0) {}

ZLFOEnvelope::ZLFOEnvelope()
    : ADSRParameters(ADSR),
      LFOModulation(LFOPlaceholder(), 0.0, 1.0),
      Phase(LFOPlaceholder(), 0.0, 1.0),
      IntervalSize(LFOPlaceholder(), 0.0, 1.0),
      ThresholdOn(LFOPlaceholder(), 0.0, 1.0),
      ThresholdOff(LFOPlaceholder(), 0.0, 1.0),
      ThresholdOnMarker("On", &ThresholdOn.GetValue().GetCell()),
      ThresholdOffMarker("Off", &ThresholdOff.GetValue().GetCell()),
      DetectorAttack(LFOPlaceholder(), 0.0, 1.0),
      DetectorRelease(LFOPlaceholder(), 0.0, 1.0),
      DetectorHold(LFOPlaceholder(), 0.0, 1.0),
      RMSLength(LFOPlaceholder(), 0.0, 1.0),
      BandpassMin(LFOOwn::Own(20.0), 20.0, 20000.0),
      BandpassMax(LFOOwn::Own(20000.0), 20.0, 20000.0),
      BandpassQ(LFOPlaceholder(), 0.0, 1.0) {}

ZLFORandomizer::ZLFORandomizer()
    : LFOModulation(LFOPlaceholder(), 0.0, 1.0),
      Speed(LFOPlaceholder(), 0.0, 1.0),
      Smoothness(LFOPlaceholder(), 0.0, 1.0),
      Phase(LFOPlaceholder(), 0.0, 1.0),
      IntervalSize(LFOPlaceholder(), 0.0, 1.0) {}

namespace {

// The frequency limits keep this range; the set-up only gives them their defaults.
void LFOSetLogIncrements(ZLogParameter& parameter) {
  parameter.GetValue().SetIncrements(0.00075, 0.0075);
}

}  // namespace

ZLFOPitch::ZLFOPitch()
    : LFOModulation(LFOPlaceholder(), 0.0, 1.0),
      MinFrequency(LFOOwn::Own(kLog440), kLog20, kLog20000),
      MaxFrequency(LFOOwn::Own(kLog440), kLog20, kLog20000),
      MinRecognizedFrequency(LFOOwn::Own(kLog440), kLog20, kLog20000),
      MaxRecognizedFrequency(LFOOwn::Own(kLog440), kLog20, kLog20000),
      PitchDetectionMode(ZValueRef<int32_t>::Own(0), 3, ZLFONames::kPitchDetectionModes),
      Stabilization(LFOPlaceholder(), 0.0, 1.0),
      Speed(LFOPlaceholder(), 0.0, 1.0),
      Threshold(LFOPlaceholder(), 0.0, 1.0),
      DetectionAccuracy(LFOPlaceholder(), 0.0, 1.0),
      FFTSize(ZValueRef<int32_t>::Own(12), 8, 14),
      AutoTuneSpeed(LFOPlaceholder(), 0.0, 1.0),
      AutoTuneDepth(LFOPlaceholder(), 0.0, 1.0) {
  for (ZLogParameter* p :
       {&MinFrequency, &MaxFrequency, &MinRecognizedFrequency, &MaxRecognizedFrequency})
    LFOSetLogIncrements(*p);
}

double ZLFORandomizer::Hash(uint64_t p, int32_t slot) {
  const uint64_t h = (p + 256u * static_cast<uint64_t>(slot)) * 0x7F902C850237D73Dull;
  return static_cast<double>((h ^ (h >> 19) ^ (h >> 37)) & 0xFFFFu) / 65535.0;
}

void ZLFORandomizer::ComputeValues(double position, int32_t count) {
  const double smoothness = Smoothness.GetProcessing();
  const double t = position - std::floor(position);
  for (int32_t i = 0; i < count; ++i) {
    double y;
    if (RandomMode == 1) {
      y = Hash(Points[0], i);
      if (std::fabs(smoothness - 1.0) >= 1e-10) {
        const double q = std::max(std::nearbyint(100.0 * smoothness), 2.0) - 1.0;
        y = std::nearbyint(y * q) / q;
      }
    } else {
      const double a = Hash(Points[0], i);
      const double b = Hash(Points[1], i);
      const double c = Hash(Points[2], i);
      const double d = Hash(Points[3], i);
      const double line = b + t * (c - b);
      // Catmull-Rom between b and c.
      const double curve =
          b + 0.5 * t * ((c - a) + t * ((2 * a - 5 * b + 4 * c - d) + t * (3 * (b - c) + d - a)));
      y = std::max(line + smoothness * (curve - line), 0.0);
    }
    Values[static_cast<size_t>(i)] = y;
  }
}
