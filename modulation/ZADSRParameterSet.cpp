#include "modulation/ZADSRParameterSet.h"

#include <algorithm>

#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

ZValueRef<double> ADSRCell(ZADSR& adsr, int32_t setting) {
  return ZValueRef<double>::Bind(adsr.ParameterSettings[setting]);
}

double ADSRMin(int32_t setting) { return ZADSR::kSettingRanges[setting].min; }
double ADSRMax(int32_t setting) { return ZADSR::kSettingRanges[setting].max; }

// Name and key of each slot; an empty key is the name.
struct ADSRSlotName {
  const char* name;
  const char* key;
};
constexpr ADSRSlotName kADSRSlotNames[ZADSRParameterSet::kSlotCount] = {
    {"Delay", ""},
    {"Attack", ""},
    {"Hold", ""},
    {"Decay", ""},
    {"Release", ""},
    {"Tremolo fade-in", "TremoloFadeIn"},
    {"Sustain", ""},
    {"Hold level", "HoldLevel"},
    {"Smoothing", ""},
    {"Tremolo", ""},
    {"Attack shape", "AttackShape"},
    {"Decay shape", "DecayShape"},
    {"Release shape", "ReleaseShape"},
    {"Tremolo rate", "TremoloRate"}};

// Slots 0..13 drive these settings: Hold level and Smoothing sit in each other's slots.
constexpr int32_t kADSRSlotSetting[ZADSRParameterSet::kSlotCount] = {
    ZADSR::kDelay,        ZADSR::kAttack,        ZADSR::kHold,        ZADSR::kDecay,
    ZADSR::kRelease,      ZADSR::kTremoloFadeIn, ZADSR::kSustain,     ZADSR::kHoldLevel,
    ZADSR::kSmoothing,    ZADSR::kTremolo,       ZADSR::kAttackShape, ZADSR::kDecayShape,
    ZADSR::kReleaseShape, ZADSR::kTremoloRate};

// The slots whose set-up takes the range and the current setting as default; the level slots
// keep their class ranges and defaults.
constexpr bool kADSRSlotFromSetting[ZADSRParameterSet::kSlotCount] = {
    true, true, true, true, true, true, false, false, false, false, true, true, true, true};

// The host order: Smoothing before Hold level.
constexpr int32_t kADSRHostOrder[ZADSRParameterSet::kSlotCount] = {0, 1, 2, 3,  4,  5,  6,
                                                                   8, 7, 9, 10, 11, 12, 13};

template <class P>
void ADSRSetupSlot(P& parameter, ZADSR& adsr, int32_t slot, int32_t version, bool front) {
  parameter.Owner = &adsr;
  auto& value = parameter.GetValue();
  if (kADSRSlotFromSetting[slot]) {
    const double current = value.Get();
    const ZADSR::Range& range = ZADSR::kSettingRanges[kADSRSlotSetting[slot]];
    value.SetRange(range.min, range.max);
    value.UpdateIncrements();
    value.SetDefault(current);
    if (value.Get() != current) value.Set(current);
  }
  ZParameter::SetupSimple(parameter, nullptr, ZString::FromCString(kADSRSlotNames[slot].name),
                          ZString::FromCString(kADSRSlotNames[slot].key), ZString());
  parameter.SetVersion(version);
  const uint8_t flags = parameter.GetFlagsA();
  parameter.SetFlagsA(static_cast<uint8_t>(front ? flags | ZParameterBase::kHostFirst
                                                 : flags & ~ZParameterBase::kHostFirst));
}

}  // namespace

ZADSRParameterSet::ZADSRParameterSet(ZADSR& adsr)
    : Delay(ADSRCell(adsr, ZADSR::kDelay), ADSRMin(ZADSR::kDelay), ADSRMax(ZADSR::kDelay)),
      Attack(ADSRCell(adsr, ZADSR::kAttack), ADSRMin(ZADSR::kAttack), ADSRMax(ZADSR::kAttack)),
      Hold(ADSRCell(adsr, ZADSR::kHold), ADSRMin(ZADSR::kHold), ADSRMax(ZADSR::kHold)),
      Decay(ADSRCell(adsr, ZADSR::kDecay), ADSRMin(ZADSR::kDecay), ADSRMax(ZADSR::kDecay)),
      Release(ADSRCell(adsr, ZADSR::kRelease), ADSRMin(ZADSR::kRelease), ADSRMax(ZADSR::kRelease)),
      TremoloFadeIn(ADSRCell(adsr, ZADSR::kTremoloFadeIn), ADSRMin(ZADSR::kTremoloFadeIn),
                    ADSRMax(ZADSR::kTremoloFadeIn)),
      Sustain(ADSRCell(adsr, ZADSR::kSustain), ADSRMin(ZADSR::kSustain), ADSRMax(ZADSR::kSustain)),
      HoldLevel(ADSRCell(adsr, ZADSR::kHoldLevel), ADSRMin(ZADSR::kHoldLevel),
                ADSRMax(ZADSR::kHoldLevel)),
      Smoothing(ADSRCell(adsr, ZADSR::kSmoothing), ADSRMin(ZADSR::kSmoothing),
                ADSRMax(ZADSR::kSmoothing)),
      Tremolo(ADSRCell(adsr, ZADSR::kTremolo), ADSRMin(ZADSR::kTremolo), ADSRMax(ZADSR::kTremolo)),
      AttackShape(ADSRCell(adsr, ZADSR::kAttackShape), ADSRMin(ZADSR::kAttackShape),
                  ADSRMax(ZADSR::kAttackShape)),
      DecayShape(ADSRCell(adsr, ZADSR::kDecayShape), ADSRMin(ZADSR::kDecayShape),
                 ADSRMax(ZADSR::kDecayShape)),
      ReleaseShape(ADSRCell(adsr, ZADSR::kReleaseShape), ADSRMin(ZADSR::kReleaseShape),
                   ADSRMax(ZADSR::kReleaseShape)),
      TremoloRate(ADSRCell(adsr, ZADSR::kTremoloRate), ADSRMin(ZADSR::kTremoloRate),
                  ADSRMax(ZADSR::kTremoloRate)),
      adsr_(&adsr) {
  Sustain.GetValue().SetDefault(1.0);
  HoldLevel.GetValue().SetDefault(1.0);
}

ZADSRParameterSet::~ZADSRParameterSet() {
  if (adsr_->ParameterSet == this) adsr_->ParameterSet = nullptr;
}

int32_t ZADSRParameterSet::SettingOfSlot(int32_t slot) noexcept { return kADSRSlotSetting[slot]; }

ZParameter& ZADSRParameterSet::Slot(int32_t slot) noexcept {
  ZParameter* const slots[kSlotCount] = {
      &Delay,     &Attack,    &Hold,    &Decay,       &Release,    &TremoloFadeIn, &Sustain,
      &HoldLevel, &Smoothing, &Tremolo, &AttackShape, &DecayShape, &ReleaseShape,  &TremoloRate};
  return *slots[slot];
}

void ZADSRParameterSet::Setup(const ZString& prefix) {
  ZADSR& adsr = *adsr_;
  adsr.ParameterSet = this;
  NamePrefix = prefix;
  const auto setup = [&](auto& parameter, int32_t slot) {
    ADSRSetupSlot(parameter, adsr, slot, Version, Front);
    parameter.OnChange.AddListenerOnce(this, &ZADSRParameterSet::ForwardChange);
  };
  setup(Delay, 0);
  setup(Attack, 1);
  setup(Hold, 2);
  setup(Decay, 3);
  setup(Release, 4);
  setup(TremoloFadeIn, 5);
  setup(Sustain, 6);
  setup(HoldLevel, 7);
  setup(Smoothing, 8);
  setup(Tremolo, 9);
  setup(AttackShape, 10);
  setup(DecayShape, 11);
  setup(ReleaseShape, 12);
  setup(TremoloRate, 13);
}

void ZADSRParameterSet::ForwardChange(ZParameterEvent* event) {
  ZEvent<ZADSREvent>& any = adsr_->Events[ZADSR::kAnySettingEvent];
  ZADSREvent change{event->queue, adsr_, ZADSR::kAnySettingEvent};
  any.Forward(&change);
}

void ZADSRParameterSet::RegisterHostParameters(ZAudioPluginBase& plugin) {
  for (int32_t slot : kADSRHostOrder) plugin.AddParameter(&Slot(slot), NamePrefix);
}
