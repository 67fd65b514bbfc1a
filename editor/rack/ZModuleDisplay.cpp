#include "editor/rack/ZModuleDisplay.h"

#include <cmath>
#include <utility>

#include "editor/rack/ZAutoEqDisplay.h"
#include "editor/rack/ZCabinetImpulseDisplay.h"
#include "editor/rack/ZCabinetProfileDisplay.h"
#include "editor/rack/ZCrossoverDisplay.h"
#include "editor/rack/ZDynamicsShapeDisplay.h"
#include "editor/rack/ZEqualizerDisplay.h"
#include "editor/rack/ZFreeformEqDisplay.h"
#include "editor/rack/ZGainReductionDisplay.h"
#include "editor/rack/ZMacroControlsDisplay.h"
#include "editor/rack/ZModulatorADSRDisplay.h"
#include "editor/rack/ZModulatorMetersDisplay.h"
#include "editor/rack/ZModulatorShapeDisplay.h"
#include "editor/rack/ZModulatorTransferDisplay.h"
#include "editor/rack/ZSaturatorDisplay.h"
#include "editor/rack/ZSurgePressAnalyzerDisplay.h"
#include "editor/rack/ZSurgePressDisplay.h"
#include "editor/rack/ZSurgeSieveAlgorithmDisplay.h"
#include "editor/rack/ZSurgeSieveAnalyzerDisplay.h"
#include "editor/rack/ZSurgeSieveDisplay.h"
#include "editor/rack/ZSurgeSieveStatusDisplay.h"
#include "modulation/ZLFO.h"
#include "modules/cabinet/ZCabinet.h"
#include "modules/crossover/ZCrossover.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/dynamics/ZSaturator.h"
#include "modules/dynamics/ZSurgePress.h"
#include "modules/equalizer/ZAutoEqualizerPlugin.h"
#include "modules/equalizer/ZDynamicEq.h"
#include "modules/equalizer/ZFreeformEqualizer.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "plugin/containers/ZAudioPluginMB.h"

std::vector<std::unique_ptr<ZModuleDisplay>> ZModuleDisplay::Create(ZAudioPlugin& plugin,
                                                                    ZControl& slot) {
  std::vector<std::unique_ptr<ZModuleDisplay>> displays;
  if (auto* equalizer = dynamic_cast<ZDynamicEq*>(&plugin)) {
    displays.push_back(std::make_unique<ZEqualizerDisplay>(slot, equalizer->Equalizer,
                                                           &equalizer->Analysis.Analyzer));
  } else if (auto* freeform = dynamic_cast<ZFreeformEqualizer*>(&plugin)) {
    displays.push_back(std::make_unique<ZFreeformEqDisplay>(slot, *freeform));
  } else if (auto* automatic = dynamic_cast<ZAutoEqualizerPlugin*>(&plugin)) {
    displays.push_back(std::make_unique<ZAutoEqDisplay>(slot, *automatic));
  } else if (auto* cabinet = dynamic_cast<ZCabinet*>(&plugin)) {
    displays.push_back(std::make_unique<ZEqualizerDisplay>(slot, cabinet->Equalizer));
    displays.push_back(std::make_unique<ZCabinetProfileDisplay>(slot, *cabinet));
    displays.push_back(std::make_unique<ZCabinetImpulseDisplay>(slot, *cabinet));
  } else if (auto* crossover = dynamic_cast<ZCrossover*>(&plugin)) {
    displays.push_back(std::make_unique<ZCrossoverDisplay>(slot, crossover->BandLimits));
  } else if (auto* press = dynamic_cast<ZSurgePress*>(&plugin)) {
    displays.push_back(std::make_unique<ZSurgePressDisplay>(slot, *press));
    displays.push_back(std::make_unique<ZGainReductionDisplay>(
        slot, press->GainReductionMeters, press->GetChannelCount(), press->GetSampleRate()));
    // The product's compressor offers no analyser (nor stores its settings).
    if (!press->ProductMode)
      displays.push_back(std::make_unique<ZSurgePressAnalyzerDisplay>(slot, *press));
  } else if (auto* limiter = dynamic_cast<ZLimiter*>(&plugin)) {
    displays.push_back(std::make_unique<ZGainReductionDisplay>(
        slot, limiter->GainReductionMeters, limiter->GetChannelCount(), limiter->GetSampleRate()));
  } else if (auto* saturator = dynamic_cast<ZSaturator*>(&plugin)) {
    displays.push_back(std::make_unique<ZSaturatorDisplay>(slot, *saturator));
  } else if (auto* sieve = dynamic_cast<ZSurgeSieve*>(&plugin)) {
    displays.push_back(std::make_unique<ZSurgeSieveDisplay>(slot, *sieve));
    displays.push_back(std::make_unique<ZSurgeSieveStatusDisplay>(slot, *sieve));
    std::vector<ZLFOMeterFeed*> followers;
    for (ZSurgeSieveFollowerSection& follower : sieve->Followers) followers.push_back(&follower.Meter);
    displays.push_back(std::make_unique<ZModulatorMetersDisplay>(
        slot, std::move(followers), ZString("Followers"), sieve->GetSampleRate()));
    displays.push_back(std::make_unique<ZSurgeSieveAlgorithmDisplay>(slot, *sieve));
    displays.push_back(std::make_unique<ZSurgeSieveAnalyzerDisplay>(slot, *sieve));
  } else if (auto* dynamics = dynamic_cast<ZDynamics*>(&plugin)) {
    displays.push_back(std::make_unique<ZDynamicsShapeDisplay>(slot, *dynamics));
  } else if (auto* multiband = dynamic_cast<ZAudioPluginMB*>(&plugin)) {
    // A container with fixed bands never feeds its analyser.
    ZSpectrumAnalyzer* analyzer =
        (multiband->MBFlags & ZAudioPluginMB::kFixedBands) == 0 ? &multiband->Analyzer : nullptr;
    displays.push_back(
        std::make_unique<ZCrossoverDisplay>(slot, multiband->BandLimitParameters, analyzer));
  }
  // The macro controls are the rack's own: its root plug-in's.
  if (plugin.Parent == nullptr) {
    if (auto macros = ZMacroControlsDisplay::Create(slot, plugin)) displays.push_back(std::move(macros));
  }
  return displays;
}

std::vector<std::unique_ptr<ZModuleDisplay>> ZModuleDisplay::Create(ZAudioPlugin::ZLFO& modulator,
                                                                    ZControl& slot) {
  std::vector<std::unique_ptr<ZModuleDisplay>> displays;
  const double rate = modulator.GetOwner().GetSampleRate();
  const auto feedsOf = [](ZLFOSectionMeters& meters) {
    std::vector<ZLFOMeterFeed*> feeds;
    for (ZLFOMeterFeed& feed : meters.Feeds) feeds.push_back(&feed);
    return feeds;
  };
  displays.push_back(std::make_unique<ZModulatorMetersDisplay>(
      slot, feedsOf(modulator.Follower.Meters), ZString("Follower"), rate,
      &modulator.Follower.Meters.TimeGraph));
  displays.push_back(std::make_unique<ZModulatorMetersDisplay>(
      slot, feedsOf(modulator.Envelope.Meters), ZString("Envelope"), rate,
      &modulator.Envelope.Meters.TimeGraph));
  displays.push_back(std::make_unique<ZModulatorTransferDisplay>(
      slot, ZString("Follower"), modulator.Follower.LevelMinMarker,
      modulator.Follower.LevelMaxMarker, nullptr));
  displays.push_back(std::make_unique<ZModulatorTransferDisplay>(
      slot, ZString("Envelope"), modulator.Envelope.ThresholdOnMarker,
      modulator.Envelope.ThresholdOnMarker, &modulator.Envelope.ThresholdOffMarker));
  displays.push_back(std::make_unique<ZModulatorADSRDisplay>(slot, modulator.Envelope.ADSR));
  displays.push_back(std::make_unique<ZModulatorShapeDisplay>(slot, modulator.Shape));
  return displays;
}

void ZModuleDisplay::FormatWholePercent(ZString& out, ZGraphEditor&, double position) {
  out = ZString::FromInteger(static_cast<int64_t>(std::lround(position * 100.0)), 10, 0, u' ');
  out.Append(ZString("%"));
}
