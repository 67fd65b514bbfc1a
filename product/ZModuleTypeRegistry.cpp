// The product's module-type registry: the module types that its racks can hold, in the order in
// which lookups search them, with their names, groups and bus counts, the aliases under which
// older documents name them, and the import aliases of a single-effect import. The modular and
// the list container register the same content.
//
// A type whose module class this build does not contain is registered without a factory:
// racks still find it by every one of its names, and creating a module of it fails with the
// registry's own error (ZModuleTypeEntry::CreatePlugin), so a stored rack never gets a
// different module in its place.

#include <iterator>

#include "modules/autovolume/ZAutoVolume.h"
#include "modules/bandpass/ZBandPass.h"
#include "modules/bases/ZAutoLevel.h"
#include "modules/bassenhancer/ZSubwarden.h"
#include "modules/cabinet/ZCabinet.h"
#include "modules/chorus/ZChorus.h"
#include "modules/chorus/ZChorusMB.h"
#include "modules/crossover/ZCrossover.h"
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
#include "modules/utility/ZMixer.h"
#include "modules/utility/ZRatio.h"
#include "modules/utility/ZRatioMB.h"
#include "modules/utility/ZSFVolumePanorama.h"
#include "plugin/containers/ZAudioPluginListBase.h"
#include "plugin/containers/ZAudioPluginModular.h"
#include "product/ZOrder.h"
#include "product/ZQuadrex.h"

namespace {

struct TypeRow {
  const char* shortName;
  // Empty: the short name.
  const char* typeName;
  // Empty: the type name.
  const char* defaultInstanceName;
  const char* group;
  int32_t inputs;
  int32_t outputs;
  bool midiInput;
  // The factory, and the one the side-chain product uses (the nested modular types differ).
  ZModuleFactory factory;
  ZModuleFactory sideChainFactory;
};

constexpr const char* kDynamics = "Dynamics";
constexpr const char* kFilters = "EQ & filters";
constexpr const char* kModulation = "Modulation";
constexpr const char* kDistortion = "Distortion";
constexpr const char* kSpecial = "Special";
constexpr const char* kBuildingBlocks = "Building blocks";
constexpr const char* kModular = "Modular";
constexpr const char* kUtility = "Utility";

// The module classes are named beside the rows whose factories are still to come.
constexpr TypeRow kTypes[] = {
    {"AutoVol", "AutoVolume", "", kDynamics, 2, 1, false, &ZAutoVolume::Create,
     &ZAutoVolume::Create},
    {"Dynamics", "", "", kDynamics, 2, 1, false, &ZDynamics::CreateDynamics,
     &ZDynamics::CreateDynamics},
    {"DynEx", "DynamicsEx", "", kDynamics, 2, 1, false, &ZDynamics::CreateDynamicsEx,
     &ZDynamics::CreateDynamicsEx},
    {"DynMB", "DynamicsMB", "", kDynamics, 2, 1, false, &ZDynamicsMB::Create,
     &ZDynamicsMB::Create},
    {"Limiter", "", "", kDynamics, 1, 1, false, &ZLimiter::CreateLimiter,
     &ZLimiter::CreateLimiter},
    {"LimiterEx", "", "", kDynamics, 1, 1, false, &ZLimiter::CreateLimiterEx,
     &ZLimiter::CreateLimiterEx},
    {"LimiterMB", "", "", kDynamics, 2, 1, false, &ZLimiterMB::Create, &ZLimiterMB::Create},
    {"SurgePress", "", "", kDynamics, 2, 1, false, &ZSurgePress::Create, &ZSurgePress::Create},
    {"BandPass", "", "", kFilters, 1, 1, false, &ZBandPass::Create, &ZBandPass::Create},
    {"Cabinet", "", "", kFilters, 1, 1, false, &ZCabinet::CreateCabinet, &ZCabinet::CreateCabinet},
    {"CabinetEx", "", "", kFilters, 2, 1, false, &ZCabinet::CreateCabinetEx,
     &ZCabinet::CreateCabinetEx},
    {"Dyn Eq", "DynamicsEq", "DynamicEq", kFilters, 2, 1, false, &ZDynamicEq::CreateDynamicEq,
     &ZDynamicEq::CreateDynamicEq},
    {"Dyn Eq Ex", "DynamicsEqEx", "DynamicEqEx", kFilters, 2, 1, false,
     &ZDynamicEq::CreateDynamicEqEx, &ZDynamicEq::CreateDynamicEqEx},
    {"Eq", "Equalizer", "", kFilters, 2, 1, false, &ZAutoEqualizerPlugin::Create,
     &ZAutoEqualizerPlugin::Create},
    {"Free Eq", "FreeformEq", "FreeformEqualizer", kFilters, 2, 1, false,
     &ZFreeformEqualizer::Create, &ZFreeformEqualizer::Create},
    {"SurgeSieve", "", "", kFilters, 2, 1, true, &ZSurgeSieve::Create, &ZSurgeSieve::Create},
    {"Chorus", "", "", kModulation, 1, 1, false, &ZChorus::Create, &ZChorus::Create},
    {"ChorusMB", "", "", kModulation, 2, 1, false, &ZChorusMB::Create, &ZChorusMB::Create},
    {"Flanger", "", "", kModulation, 1, 1, false, &ZFlanger::Create, &ZFlanger::Create},
    {"FlangerMB", "", "", kModulation, 2, 1, false, &ZFlangerMB::Create, &ZFlangerMB::Create},
    {"Phaser", "", "", kModulation, 1, 1, false, &ZPhaser::Create, &ZPhaser::Create},
    {"PhaserMB", "", "", kModulation, 2, 1, false, &ZPhaserMB::Create, &ZPhaserMB::Create},
    {"Tremolo", "", "", kModulation, 1, 1, false, &ZTremolo::Create, &ZTremolo::Create},
    {"TremoloMB", "", "", kModulation, 2, 1, false, &ZTremoloMB::Create, &ZTremoloMB::Create},
    {"Saturator", "", "", kDistortion, 1, 1, false, &ZSaturator::Create, &ZSaturator::Create},
    {"SatMB", "SaturatorMB", "", kDistortion, 2, 1, false, &ZSaturatorMB::Create,
     &ZSaturatorMB::Create},
    {"Subwarden", "", "", kSpecial, 1, 1, false, &ZSubwarden::Create, &ZSubwarden::Create},
    {"Cross", "Crossover", "", kBuildingBlocks, 1, -2, false, &ZCrossover::Create,
     &ZCrossover::Create},
    {"Mixer", "", "", kBuildingBlocks, -1, 1, false, &ZMixer::Create, &ZMixer::Create},
    {"Ratio", "", "", kBuildingBlocks, 2, 1, false, &ZRatio::Create, &ZRatio::Create},
    {"RatioMB", "", "", kBuildingBlocks, 2, 1, false, &ZRatioMB::Create, &ZRatioMB::Create},
    // ZQuadrex with 6, 16 and 32 lines, plain; ZQuadrexSideChain in the side-chain product.
    {"Modular", "", "", kModular, 2, 1, false, &CreateModularModule, &CreateSideChainModularModule},
    {"Modular16", "", "", kModular, 2, 1, false, &CreateModular16Module,
     &CreateSideChainModular16Module},
    {"Modular32", "", "", kModular, 2, 1, false, &CreateModular32Module,
     &CreateSideChainModular32Module},
    // ZQuadrex with 6 lines and modulation of its own.
    {"ModularEx", "", "", kModular, 2, 1, false, &CreateModularExModule, &CreateModularExModule},
    {"Order", "", "", kModular, 2, 1, false, &CreateOrderModule, &CreateOrderModule},
    {"AutoLevel", "", "", kUtility, 1, 1, false, &ZAutoLevel::Create, &ZAutoLevel::Create},
    {"VolPan", "", "Volume & Panorama", kUtility, 1, 1, false, &ZSFVolumePanorama::Create,
     &ZSFVolumePanorama::Create},
};
static_assert(std::size(kTypes) == 38);

struct NamePair {
  const char* key;
  const char* value;
};

constexpr NamePair kAliases[] = {
    {"AutoDynamicEq", "DynamicEq"},       {"ChannelMatrix", "ChannelMtx"},
    {"FreeformAnalogEq", "FreeformAEq"},  {"NoiseGenerator", "NoiseGen"},
    {"EqualizerLinearPhase", "EqualizerLP"}, {"AutoEqualizer", "Equalizer"},
    {"AutoEq", "Equalizer"},              {"AutoEqualizerLinearPhase", "EqualizerLP"},
    {"AutoEqLP", "EqualizerLP"},
};

constexpr NamePair kImportAliases[] = {{"Limiter", "Saturator"}, {"Filter", "Equalizer"}};

ZString Text(const char* text) { return ZString::FromCString(text); }

}  // namespace

void ZAudioPluginModuleHost::RegisterModuleTypes(bool sideChain) {
  for (const NamePair& alias : kAliases) Aliases.Set(Text(alias.key), Text(alias.value));
  for (const NamePair& alias : kImportAliases)
    ImportAliases.Set(Text(alias.key), Text(alias.value));
  for (const TypeRow& row : kTypes) {
    AddModuleType(std::make_unique<ZModuleTypeEntry>(
        Text(row.shortName), Text(row.typeName), Text(row.defaultInstanceName), Text(row.group),
        sideChain ? row.sideChainFactory : row.factory, row.inputs, row.outputs, row.midiInput));
  }
}

ZAudioPluginModular::ZAudioPluginModular(const ZPluginCreationContext& context, bool sideChain)
    : ZAudioPluginModular(context) {
  RegisterModuleTypes(sideChain);
}

ZAudioPluginListBase::ZAudioPluginListBase(const ZPluginCreationContext& context, bool sideChain)
    : ZAudioPluginListBase(context) {
  RegisterModuleTypes(sideChain);
}
