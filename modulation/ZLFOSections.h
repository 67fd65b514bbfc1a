#pragma once
// The four mode sections of a modulator set: the parameters and settings of the level follower
// ("Envelope"), the envelope ("MIDI Envelope"), the randomizer ("Random") and the pitch follower
// ("Pitch"). Every set holds all four whatever its mode; the mode only picks the one that runs.
// The constructors build the parameters with placeholder names and ranges; the set's
// SetupParameters names them and gives them their ranges and defaults.

#include <array>
#include <cstdint>
#include <memory>

#include "dsp/blocks/ZPitchCorrector.h"
#include "dsp/blocks/ZPitchDetector.h"
#include "modulation/ZADSR.h"
#include "modulation/ZADSRParameterSet.h"
#include "modulation/ZLFOMeterFeed.h"
#include "modulation/ZModulatorValues.h"
#include "values/ZKeptSettings.h"

// The name lists of the sections' plain settings, as documents store them.
struct ZLFONames {
  static const char* const kModes[5];
  static const char* const kTransientModes[4];
  static const char* const kReleaseTimeModes[6];
  static const char* const kFollowerModes[4];
  static const char* const kTriggerSources[2];
  static const char* const kActions[7];
  static const char* const kRandomModes[3];
  static const char* const kPitchDetectionModes[3];
};

// The level meter, the value meter and the output meter of a section.
struct ZLFOSectionMeters {
  ZLFOSectionMeters();
  std::array<ZLFOMeterFeed, 3> Feeds;
  // The meters' time-graph settings ("Meters2"), kept as loaded.
  ZKeptSettings TimeGraph;
};

struct ZLFOFollower {
  ZLFOFollower();

  ZPercentParameter LFOModulation;
  ZLFOTimeParameter Attack;
  ZLFOTimeParameter Release;
  ZLFOTimeParameter Hold;
  ZLFOTimeParameter RMSLength;
  // "Delay"'s top, seconds: the delay line is reserved for it at preparation.
  static constexpr double kMaxDelay = 10.0;
  ZLFOTimeParameter Delay;
  int32_t ReleaseTimeMode = 0;
  bool Project = false;
  ZPhaseParameter Phase;
  ZPhaseParameter IntervalSize;
  bool Maximize = false;
  int32_t FollowerMode = 2;
  ZDecibelParameter LevelMin;
  ZDecibelParameter LevelMax;
  ZLevelMarkerLayer LevelMinMarker;
  ZLevelMarkerLayer LevelMaxMarker;
  ZGainFactorParameter Threshold;
  ZLogFrequencyParameter BandpassMin;
  ZLogFrequencyMaxParameter BandpassMax;
  ZFourDecimalParameter BandpassQ;
  ZLFOSectionMeters Meters;
};

struct ZLFOEnvelope {
  ZLFOEnvelope();

  // The envelope generator and its fourteen parameters, bound to its settings.
  ZADSR ADSR;
  ZADSRParameterSet ADSRParameters;
  // The one voice the triggers start and stop.
  ZADSR::Voice Voice;

  ZPercentParameter LFOModulation;
  // Held-note counter or audio gate state.
  int32_t Gate = 0;
  bool Project = false;
  ZPhaseParameter Phase;
  ZPhaseParameter IntervalSize;
  int32_t TriggerSource = 0;
  int32_t ActionOn = 0;
  int32_t ActionOff = 4;
  ZOnOffParameter Trigger;
  bool PreviousTrigger = false;
  // 0 any channel, else the channel + 1.
  int32_t MIDIChannel = 0;
  int32_t MIDINoteMin = 0;
  int32_t MIDINoteMax = 127;
  ZDecibelParameter ThresholdOn;
  ZDecibelParameter ThresholdOff;
  ZLevelMarkerLayer ThresholdOnMarker;
  ZLevelMarkerLayer ThresholdOffMarker;
  ZLFOTimeParameter DetectorAttack;
  ZLFOTimeParameter DetectorRelease;
  ZLFOTimeParameter DetectorHold;
  ZLFOTimeParameter RMSLength;
  int32_t ReleaseTimeMode = 0;
  ZLogFrequencyParameter BandpassMin;
  ZLogFrequencyMaxParameter BandpassMax;
  ZFourDecimalParameter BandpassQ;
  ZLFOSectionMeters Meters;
};

struct ZLFORandomizer {
  ZLFORandomizer();

  ZPercentParameter LFOModulation;
  ZPercentParameter Speed;
  ZPercentParameter Smoothness;
  int32_t RandomMode = 0;
  bool EachTargetDifferent = false;
  bool SyncToLFO = false;
  bool Project = false;
  ZPhaseParameter Phase;
  ZPhaseParameter IntervalSize;
  // The free-running position, in two units per second.
  double RandomPosition = 0.0;
  bool TrueRandom = false;
  // The last integer position, the four points around the current one and the held value.
  uint64_t LastStep = 0;
  std::array<uint64_t, 4> Points{};
  double HeldValue = 0.0;
  // The block's value per target slot.
  static constexpr int32_t kSlots = 64;
  std::array<double, kSlots> Values{};

  // The hash of integer point p for target slot i, 0 .. 1.
  static double Hash(uint64_t p, int32_t slot);
  // The block's values of slots 0 .. count - 1 at position x (already scaled): steps or a smooth
  // curve through the points around it.
  void ComputeValues(double position, int32_t count);
};

struct ZLFOPitch {
  // log10 of 20 Hz, 440 Hz and 20000 Hz.
  static constexpr double kLog20 = 1.3010299956639813;
  static constexpr double kLog440 = 2.6434526764861874;
  static constexpr double kLog20000 = 4.301029995663981;

  ZLFOPitch();

  ZPercentParameter LFOModulation;
  ZLogParameter MinFrequency;
  ZLogParameter MaxFrequency;
  ZLogParameter MinRecognizedFrequency;
  ZLogParameter MaxRecognizedFrequency;
  ZSwitchParameter PitchDetectionMode;
  ZTimeParameter Stabilization;
  ZPercentParameter Speed;
  ZGainFactorParameter Threshold;
  ZPercentParameter DetectionAccuracy;
  ZPowerOfTwoParameter FFTSize;
  bool AutoTuneEnable = false;
  ZPercentParameter AutoTuneSpeed;
  ZPercentParameter AutoTuneDepth;
  ZPitchShiftParameters Shift;
  // Made at preparation for a set with audio input.
  std::unique_ptr<ZPitchDetector> Detector;
  ZPitchCorrector Corrector;
};
