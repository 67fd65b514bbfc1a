#pragma once
// ZCabinetResonatorBlock: the parameters of one of the cabinet's six curve blocks, four
// resonators (pseudo-random tone added to the profile's magnitude) and two wideners
// (pseudo-random phase between left and right). Every block carries the same members; a widener
// leaves its stereo switch, seeds 2 and 3 and both cross frequencies unregistered, so they keep
// their construction values (0 and 20 Hz) for the module's life.

#include <array>
#include <cstdint>

#include "modules/bases/ZRateParameter.h"
#include "modules/cabinet/ZCabinetProcessor.h"
#include "plugin/parameters/ZLabelParameter.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZAudioPlugin;

class ZCabinetResonatorBlock {
 public:
  ZCabinetResonatorBlock();
  ZCabinetResonatorBlock(const ZCabinetResonatorBlock&) = delete;
  ZCabinetResonatorBlock& operator=(const ZCabinetResonatorBlock&) = delete;

  // Registers the block as resonator or widener number n (1-based), with listener on every
  // parameter that shapes the curve.
  template <class Listener>
  void Register(ZAudioPlugin* module, ZCabinetBlockMode mode, int32_t n, Listener* listener,
                void (Listener::*handler)(ZParameterEvent*)) {
    RegisterParameters(module, mode, n);
    for (ZParameter* parameter : ListenedParameters(mode))
      if (parameter != nullptr) parameter->OnChange.AddListener(listener, handler);
  }

  // [any thread] The values a build reads.
  ZCabinetSettings::Block Read() const;

  ZPresetSelectorParameter Enable;
  ZPercentParameter Depth;
  ZPercentParameter Smoothing;
  ZPercentParameter Character;
  ZIntParameter Seed1;
  ZIntParameter Seed2;
  ZIntParameter Seed3;
  ZSwitchParameter Algorithm;
  ZOnOffParameter Stereo;
  ZPresetSelectorParameter Advanced;
  // The captions over the advanced panel's bass and treble rows.
  ZLabelParameter BassLabel;
  ZLabelParameter TrebleLabel;
  ZRateParameter BassFrequency;
  ZRateParameter TrebleFrequency;
  ZPercentParameter BassDecay;
  ZPercentParameter TrebleDecay;
  ZRateParameter BassCross;
  ZRateParameter TrebleCross;

 private:
  void RegisterParameters(ZAudioPlugin* module, ZCabinetBlockMode mode, int32_t n);
  // The listened parameters of the role, null where the role has none.
  std::array<ZParameter*, 15> ListenedParameters(ZCabinetBlockMode mode);

  ZCabinetBlockMode mode_ = ZCabinetBlockMode::kResonator;
};
