#pragma once
// The repeated sections of the large compressor: a level follower, a transfer-curve processor and
// a saturator. Each is a fixed run of parameters headed by a tab (registered by the first group of
// a series only) and a panel switch; CreateParameters names, ranges and registers them with the
// module in the order of the members below.

#include <cstdint>

#include "modules/bases/ZModuleParameters.h"
#include "modules/dynamics/ZRatioParameter.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZAudioPlugin;

// The follower's "Operation": how its envelope f joins the envelope A of the followers before it.
enum ZSurgePressOperation : int32_t {
  kSurgePressRatio = 0,
  kSurgePressAdd = 1,
  kSurgePressAddLog = 2,
  kSurgePressSubtract = 3,
  kSurgePressSubtractLog = 4,
  kSurgePressMaximize = 5,
  kSurgePressMinimize = 6,
  kSurgePressOperationCount = 7,
};

class ZSurgePressFollower {
 public:
  ZSurgePressFollower();

  // k: the follower's index 0..3 (its keys carry k + 1). Follower 0 heads the "Followers" tab
  // and has no "Operation" and no "Depth".
  void CreateParameters(ZAudioPlugin* owner, int32_t k);

  ZTabStateParameter Tab;
  ZPresetSelectorParameter Panel;
  ZTimeParameter Attack;
  ZTimeParameter ReleaseMin;
  ZTimeParameter Release;
  ZSwitchParameter ReleaseMode;
  ZTimeParameter AutoSpeed;
  ZTimeParameter PeakHold;
  ZPeakTimeParameter RMSLength;
  ZTimeParameter Delay;
  ZPercentParameter LinkChannels;
  ZSwitchParameter Operation;
  ZPercentParameter Depth;
  ZOnOffParameter SideChain;
  ZOnOffParameter Invert;
};

class ZSurgePressProcessor {
 public:
  ZSurgePressProcessor();

  void CreateParameters(ZAudioPlugin* owner, int32_t k);

  ZTabStateParameter Tab;
  ZPresetSelectorParameter Panel;
  // The square root of the threshold amplitude.
  ZGainRampParameter Threshold;
  ZSurgePressRatioParameter Ratio;
  ZPercentParameter Knee;
  // dB above the threshold over which the ratio acts; "Off" (96) at the top.
  ZDecibelMaxOffParameter Range;
  ZOnOffParameter Expander;
  ZOnOffParameter Inverse;
};

class ZSurgePressSaturator {
 public:
  ZSurgePressSaturator();

  // k: 0 for the input saturator, 1 for the output one (its keys carry k itself).
  void CreateParameters(ZAudioPlugin* owner, int32_t k);

  ZTabStateParameter Tab;
  ZPresetSelectorParameter Panel;
  ZPercentParameter DryWet;
  ZDecibelParameter GainIn;
  ZDecibelParameter GainOut;
  // The square root of the linear-zone limit amplitude.
  ZGainRampParameter Threshold;
  ZPercentParameter EvenHarmonics;
  ZSwitchParameter Mode;
  ZOnOffParameter DCBlocker;
  ZOnOffParameter Clip;
  ZPresetSelectorParameter Harmonics;
  ZPercentParameter H2;
  ZPercentParameter H3;
  ZPercentParameter H4;
  ZPercentParameter H5;
  // The values the stage applied last, where its ramps start.
  double AppliedDryWet = 0.0;
  double AppliedGainIn = 0.0;
  double AppliedEvenHarmonics = 0.0;
};

namespace detail {

ZString SurgePressText(const char* text);

}  // namespace detail
