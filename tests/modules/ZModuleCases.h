#pragma once
// Every processing module type of the product's registry (the containers and the routing
// building blocks aside), under its registered name and with its input buses, for the tables
// that must hold for each of them.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/autovolume/ZAutoVolume.h"
#include "modules/bandpass/ZBandPass.h"
#include "modules/bases/ZAutoLevel.h"
#include "modules/bassenhancer/ZSubwarden.h"
#include "modules/cabinet/ZCabinet.h"
#include "modules/chorus/ZChorus.h"
#include "modules/chorus/ZChorusMB.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZDynamicsMB.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/dynamics/ZLimiterMB.h"
#include "modules/dynamics/ZSaturator.h"
#include "modules/dynamics/ZSaturatorMB.h"
#include "modules/dynamics/ZSurgePress.h"
#include "modules/equalizer/ZAutoEqualizerPlugin.h"
#include "modules/equalizer/ZDynamicEq.h"
#include "modules/equalizer/ZFreeformEqualizer.h"
#include "modules/flanger/ZFlanger.h"
#include "modules/flanger/ZFlangerMB.h"
#include "modules/phaser/ZPhaser.h"
#include "modules/phaser/ZPhaserMB.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "modules/tremolo/ZTremolo.h"
#include "modules/tremolo/ZTremoloMB.h"
#include "modules/utility/ZRatio.h"
#include "modules/utility/ZRatioMB.h"
#include "modules/utility/ZSFVolumePanorama.h"
#include "tests/modules/ZModuleRack.h"

namespace moduletest {

inline std::vector<ModuleCase> EveryModuleType() {
  return {{"AutoVol", &ZAutoVolume::Create, 2},
          {"Dynamics", &ZDynamics::CreateDynamics, 2},
          {"DynEx", &ZDynamics::CreateDynamicsEx, 2},
          {"DynMB", &ZDynamicsMB::Create, 2},
          {"Limiter", &ZLimiter::CreateLimiter, 1},
          {"LimiterEx", &ZLimiter::CreateLimiterEx, 1},
          {"LimiterMB", &ZLimiterMB::Create, 2},
          {"SurgePress", &ZSurgePress::Create, 2},
          {"BandPass", &ZBandPass::Create, 1},
          {"Cabinet", &ZCabinet::CreateCabinet, 1},
          {"CabinetEx", &ZCabinet::CreateCabinetEx, 2},
          {"Dyn Eq", &ZDynamicEq::CreateDynamicEq, 2},
          {"Dyn Eq Ex", &ZDynamicEq::CreateDynamicEqEx, 2},
          {"Eq", &ZAutoEqualizerPlugin::Create, 2},
          {"Free Eq", &ZFreeformEqualizer::Create, 2},
          {"SurgeSieve", &ZSurgeSieve::Create, 2},
          {"Chorus", &ZChorus::Create, 1},
          {"ChorusMB", &ZChorusMB::Create, 2},
          {"Flanger", &ZFlanger::Create, 1},
          {"FlangerMB", &ZFlangerMB::Create, 2},
          {"Phaser", &ZPhaser::Create, 1},
          {"PhaserMB", &ZPhaserMB::Create, 2},
          {"Tremolo", &ZTremolo::Create, 1},
          {"TremoloMB", &ZTremoloMB::Create, 2},
          {"Saturator", &ZSaturator::Create, 1},
          {"SatMB", &ZSaturatorMB::Create, 2},
          {"Subwarden", &ZSubwarden::Create, 1},
          {"Ratio", &ZRatio::Create, 2},
          {"RatioMB", &ZRatioMB::Create, 2},
          {"AutoLevel", &ZAutoLevel::Create, 1},
          {"VolPan", &ZSFVolumePanorama::Create, 1}};
}

// The type's name without spaces, as a test name.
inline std::string ModuleCaseName(const ::testing::TestParamInfo<ModuleCase>& info) {
  std::string name = info.param.type;
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  return name;
}

}  // namespace moduletest
