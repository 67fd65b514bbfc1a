#pragma once
// A multiband module made of one single-band module class: the multiband container filled with
// six band modules of that class, named and configured by one row of settings. The variants add
// no processing, parameters or stored keys of their own; the container's band count decides how
// many of the six bands process.
//
// A variant class is a constructor: it passes its settings row and its band factory, the
// single-band class's CreateBandModules, which ZCreateBandModules<Band> implements.

#include <cstdint>
#include <memory>

#include "plugin/containers/ZAudioPluginMB.h"

struct ZMultiBandVariantSettings {
  // What a variant leaves as the plug-in core set it, or switches on or off.
  enum class Option : uint8_t { kKept, kOn, kOff };

  const char* className;
  const char* category;
  // The name shown in place of the class name.
  const char* alternativeName;
  // Modulator sets of its own and the multiparameter count of a stand-alone instance.
  int32_t lfoCount;
  int32_t standAloneMultiParameters;
  Option oversampling;
  // Whether "Sinc" and "SynchronizePhase" are stored with the global settings.
  Option sinc;
  Option synchronizePhase;
  int32_t defaultBandCount;
  bool collapsedBandEditor;
  // The plug-in version since which the host list has "Output gain".
  int32_t outputGainVersion;
  // Main input, and the side-chain when 2.
  int32_t inputBuses;
  // Default and initial value of "Output gain".
  double outputGainDb;
};

inline constexpr ZMultiBandVariantSettings::Option kMBKept =
    ZMultiBandVariantSettings::Option::kKept;
inline constexpr ZMultiBandVariantSettings::Option kMBOn = ZMultiBandVariantSettings::Option::kOn;
inline constexpr ZMultiBandVariantSettings::Option kMBOff = ZMultiBandVariantSettings::Option::kOff;

// The family's rows.
inline constexpr ZMultiBandVariantSettings kChorusMBSettings = {
    "ZChorusMB", "Modulation", "ZMultiBandChorus", 4, 32, kMBKept, kMBOn, kMBKept, 1, true, 0,
    1,           -6.0};
inline constexpr ZMultiBandVariantSettings kFlangerMBSettings = {
    "ZFlangerMB", "Modulation", "ZMultiBandFlanger", 4, 32, kMBKept, kMBOn, kMBOn, 3, false, 0, 1,
    0.0};
inline constexpr ZMultiBandVariantSettings kPhaserMBSettings = {
    "ZPhaserMB", "Modulation", "ZMultiBandPhaser", 4, 64, kMBKept, kMBKept, kMBOn, 3, false, 1,
    1,           0.0};
inline constexpr ZMultiBandVariantSettings kTremoloMBSettings = {
    "ZTremoloMB", "Modulation", "ZMultiBandTremolo", 4, 64, kMBOff, kMBKept, kMBOn, 3, false, 1, 1,
    0.0};
inline constexpr ZMultiBandVariantSettings kRatioMBSettings = {
    "ZRatioMB", "Tools", "ZRatioMB", 4, 64, kMBOff, kMBKept, kMBKept, 3, false, 0, 2, 0.0};

class ZMultiBandVariant : public ZAudioPluginMB {
 public:
  static constexpr int32_t kBandModules = 6;
  using BandFactory = void (*)(ZAudioPluginMB& container, int32_t count);

  ZMultiBandVariant(const ZPluginCreationContext& context,
                    const ZMultiBandVariantSettings& settings, BandFactory bands);
  ~ZMultiBandVariant() override;

  // The container's parameters and bands, then "Output gain" at the row's level.
  void CreateParameters() override;

 private:
  double outputGainDb_;
};

// The band marker among the plug-in flags of a band module.
inline constexpr uint8_t kMBBandMarker = 0x80;

// The band factory of a single-band class: count modules built with the container's creation
// context (so they see its creation name), each a plain module marked as a band whose parent is
// the container from the start, so that it can ask IsParentClass while it creates its
// parameters; appended in band order.
template <class Band>
void ZCreateBandModules(ZAudioPluginMB& container, int32_t count) {
  const ZPluginCreationContext context{container.GetModule(), container.GetCreationName(),
                                       container.GetSecondCreationName()};
  for (int32_t i = 0; i < count; ++i) {
    auto band = std::make_unique<Band>(context);
    band->FeatureFlagsA |= ZAudioPlugin::kModulationDisabled;
    band->SetPluginFlags(static_cast<uint8_t>(band->GetPluginFlags() | kMBBandMarker));
    band->Parent = &container;
    container.Bands.push_back(std::move(band));
  }
}
