#pragma once
// ZADSRParameterSet: one automatable parameter for each of the fourteen settings of a ZADSR.
// Each parameter reads and writes the ADSR's parameter settings record itself; every change
// marks the ADSR for a new render, and applying one parameter at once puts the whole record into
// effect.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "modulation/ZADSR.h"
#include "modulation/ZModulatorValues.h"
#include "plugin/parameters/ZNumberParameters.h"

class ZAudioPluginBase;

namespace detail {

// The parameter classes of the set differ from their bases only in what a change and an
// immediate apply do to the owning ADSR.
template <class Base>
class ZADSRParameterOf : public Base {
 public:
  using Base::Base;

  void Changed(double normalized) override {
    this->GetValue().SetChanged();
    Base::Changed(normalized);
    if (Owner != nullptr) Owner->Dirty.store(true);
  }
  void ApplyNow() override {
    Base::ApplyNow();
    this->GetValue().SetChanged();
    if (Owner != nullptr) Owner->ApplySettings();
  }

  ZADSR* Owner = nullptr;
};

}  // namespace detail

class ZADSRTimeParameter : public detail::ZADSRParameterOf<ZTimeParameter> {
 public:
  using ZADSRParameterOf::ZADSRParameterOf;
};
class ZADSRLevelParameter : public detail::ZADSRParameterOf<ZGainFactorParameter> {
 public:
  using ZADSRParameterOf::ZADSRParameterOf;
};
class ZADSRPercentParameter : public detail::ZADSRParameterOf<ZPercentParameter> {
 public:
  using ZADSRParameterOf::ZADSRParameterOf;
};
class ZADSRLogParameter : public detail::ZADSRParameterOf<ZLogParameter> {
 public:
  using ZADSRParameterOf::ZADSRParameterOf;
};

class ZADSRParameterSet : public ZEventLinks {
 public:
  static constexpr int32_t kSlotCount = 14;
  // Flag bit: the set-up also sets up the four tremolo parameters.
  static constexpr uint8_t kTremoloParameters = 0x01;

  // The parameters are bound to the settings of adsr from the start: their values are its
  // parameter settings, so a load of the ADSR is what the parameters show.
  explicit ZADSRParameterSet(ZADSR& adsr);
  ZADSRParameterSet(const ZADSRParameterSet&) = delete;
  ZADSRParameterSet& operator=(const ZADSRParameterSet&) = delete;
  ~ZADSRParameterSet() override;

  // Names the parameters, gives them their ranges and defaults (the ADSR's current settings;
  // the levels keep theirs), the set's version and front flag, and registers the set with the
  // ADSR. prefix becomes the host group text.
  void Setup(const ZString& prefix);
  // Appends the parameters to the plug-in's host list under the name prefix.
  virtual void RegisterHostParameters(ZAudioPluginBase& plugin);

  // The parameter of a slot (0..13) and the setting index it drives.
  ZParameter& Slot(int32_t slot) noexcept;
  static int32_t SettingOfSlot(int32_t slot) noexcept;
  ZADSR* GetADSR() const noexcept { return adsr_; }

  int32_t Version = 0;
  bool Front = false;
  ZString NamePrefix;
  uint8_t Flags = kTremoloParameters;

  ZADSRTimeParameter Delay;
  ZADSRTimeParameter Attack;
  ZADSRTimeParameter Hold;
  ZADSRTimeParameter Decay;
  ZADSRTimeParameter Release;
  ZADSRTimeParameter TremoloFadeIn;
  ZADSRLevelParameter Sustain;
  ZADSRLevelParameter HoldLevel;
  ZADSRPercentParameter Smoothing;
  ZADSRPercentParameter Tremolo;
  ZADSRPercentParameter AttackShape;
  ZADSRPercentParameter DecayShape;
  ZADSRPercentParameter ReleaseShape;
  ZADSRLogParameter TremoloRate;

 private:
  // A change of one parameter is a change of any setting to the ADSR's listeners.
  void ForwardChange(ZParameterEvent* event);

  ZADSR* adsr_ = nullptr;
};
