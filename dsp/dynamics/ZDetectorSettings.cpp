#include "dsp/dynamics/ZDetectorSettings.h"

#include "core/ZKeywordMap.h"
#include "dsp/dynamics/ZSettingFields.h"
#include "io/ZXMLKey.h"

namespace {

const char* const kReleaseTimeModeNames[] = {"Manual",   "Automatic", "Automatic fast",
                                             "Linear 1", "Linear 2",  "Opto"};
const char* const kDetectorShapeNames[] = {"Slowest", "Slow",    "Medium", "Fast",
                                           "Fastest", "Extreme", "Custom", "Custom (logarithmic)"};

int32_t FindReleaseTimeMode(const ZString& text) {
  static const ZNameTable<6> table(kReleaseTimeModeNames);
  return table.Find(text);
}

int32_t FindDetectorShape(const ZString& text) {
  static const ZNameTable<8> table(kDetectorShapeNames);
  return table.Find(text);
}

}  // namespace

std::span<const char* const> ZDetectorSettings::ReleaseTimeModeNames() {
  return kReleaseTimeModeNames;
}
std::span<const char* const> ZDetectorSettings::DetectorShapeNames() { return kDetectorShapeNames; }

void ZDetectorSettings::SetDefaults() {
  const double rate = SampleRate;
  *this = ZDetectorSettings{};
  SampleRate = rate;
}

void ZDetectorSettings::Store(const ZStoreContext& context) {
  static const ZXMLKey kAttack("Attack"), kRelease("Release"), kReleaseMin("ReleaseMin"),
      kAutoReleaseSpeed("AutoReleaseSpeed"), kThreshold("Threshold"), kRMSLength("RMSLength"),
      kPeakHold("PeakHold"), kTrueRMS("TrueRMS"), kTrueHold("TrueHold"), kLimitLevel("LimitLevel"),
      kReleaseTimeMode("ReleaseTimeMode"), kAttackMode("AttackMode"), kReleaseMode("ReleaseMode");
  const ZDetectorSettings defaults;
  detail::StoreReal(context, kAttack, Attack, defaults.Attack);
  detail::StoreReal(context, kRelease, Release, defaults.Release);
  detail::StoreReal(context, kReleaseMin, ReleaseMin, defaults.ReleaseMin);
  detail::StoreReal(context, kAutoReleaseSpeed, AutoReleaseSpeed, defaults.AutoReleaseSpeed);
  detail::StoreReal(context, kThreshold, Threshold, defaults.Threshold);
  detail::StoreReal(context, kRMSLength, RMSLength, defaults.RMSLength);
  detail::StoreReal(context, kPeakHold, PeakHold, defaults.PeakHold);
  detail::StoreSettingFlag(context, kTrueRMS, TrueRMS, true);
  detail::StoreSettingFlag(context, kTrueHold, TrueHold, false);
  detail::StoreSettingFlag(context, kLimitLevel, LimitLevel, false);
  detail::StoreChoice(context, kReleaseTimeMode, ReleaseTimeMode, kReleaseManual,
                      kReleaseTimeModeNames, FindReleaseTimeMode);
  detail::StoreChoice(context, kAttackMode, AttackMode, kShapeFast, kDetectorShapeNames,
                      FindDetectorShape);
  detail::StoreChoice(context, kReleaseMode, ReleaseMode, kShapeFast, kDetectorShapeNames,
                      FindDetectorShape);
}
