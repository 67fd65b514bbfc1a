#pragma once
// ZDetectorSettings: the plain record that configures a level detector (times in seconds, levels
// as linear amplitude with 1.0 = full scale). Owners reset it with SetDefaults, apply it with
// ZDynamicsDetector::SetTimes and store it with Store.

#include <cstdint>
#include <span>

struct ZStoreContext;

// How the release time follows the programme.
enum ZReleaseTimeMode : int32_t {
  kReleaseManual = 0,
  kReleaseAutomatic = 1,
  kReleaseAutomaticFast = 2,
  kReleaseLinear1 = 3,
  kReleaseLinear2 = 4,
  kReleaseOpto = 5,
};

// The step shape of the attack or the release.
enum ZDetectorShape : int32_t {
  kShapeSlowest = 0,
  kShapeSlow = 1,
  kShapeMedium = 2,
  kShapeFast = 3,
  kShapeFastest = 4,
  kShapeExtreme = 5,
  kShapeCustom = 6,
  kShapeCustomLog = 7,
};

struct ZDetectorSettings {
  // The stored names of the two enumerations, in the order of their values.
  static std::span<const char* const> ReleaseTimeModeNames();
  static std::span<const char* const> DetectorShapeNames();

  // Every field but SampleRate to its default.
  void SetDefaults();
  // Stores into or loads from the context's item. A missing key loads its default, except that a
  // missing "TrueHold" loads off (documents from before the windowed hold meant the decaying
  // one); mode names are matched without regard to case, and unknown names load the default.
  void Store(const ZStoreContext& context);

  double SampleRate = 0.0;
  double Attack = 0.001;
  // Lower bound of the envelope, active from 1e-5; not stored.
  double LevelFloor = 0.0;
  double Release = 0.01;
  double ReleaseMin = 0.0;
  double AutoReleaseSpeed = 0.1;
  double Threshold = 0.3;
  // 0 = peak detection.
  double RMSLength = 0.0;
  double PeakHold = 0.0;
  bool TrueRMS = true;
  bool TrueHold = true;
  bool LimitLevel = false;
  int32_t ReleaseTimeMode = kReleaseManual;
  int32_t AttackMode = kShapeFast;
  int32_t ReleaseMode = kShapeFast;
};
