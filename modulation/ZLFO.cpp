#include "modulation/ZLFO.h"

#include <initializer_list>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "io/ZXMLItem.h"
#include "modulation/ZEnvelopeLinkShape.h"

ZAudioPlugin::ZLFO::ZLFO(ZAudioPlugin& owner)
    : ZParameterLinkOwner(&owner),
      Frequency(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      PitchModulation(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      TransientModulation(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      owner_(owner) {
  // Shape changes that links or macros make inside blocks render on the timer thread.
  Shape.RenderOffAudioThread(owner);
  Envelope.ADSR.GetTremoloShape().RenderOffAudioThread(owner);
  UpdateRangeParameters();
  SetName(ZString("MIDI reset - (Re)Trigger"));
  Frequency.GetValue().SetIncrements(0.01, 0.1);
  Enabled.OnChange.AddListenerOnce(this, &ZLFO::OnEnabledChanged);
  SetupParameters();
  Sync.Options |= ZSyncSettings::kCountEarly;
  Sync.CreateParameters(nullptr);
  Sync.UpdateLength();
  for (ZParameter* p : std::initializer_list<ZParameter*>{
           &Follower.Attack, &Follower.Release, &Follower.Hold, &Follower.RMSLength,
           &Follower.Delay})
    p->OnChange.AddListenerOnce(this, &ZLFO::OnFollowerDetectorChanged);
  for (ZParameter* p : std::initializer_list<ZParameter*>{
           &Envelope.DetectorAttack, &Envelope.DetectorRelease, &Envelope.DetectorHold,
           &Envelope.RMSLength})
    p->OnChange.AddListenerOnce(this, &ZLFO::OnEnvelopeDetectorChanged);
}

ZAudioPlugin::ZLFO::~ZLFO() {
  if (roomGrowth_ != nullptr) roomGrowth_->Disarm();
  owner_.ZMIDIProcessorBase::DetachChild(this);
  ClearLinks();
}

std::unique_ptr<ZPluginModulationPart> ZAudioPlugin::ZLFO::Create(ZAudioPlugin& owner,
                                                                 int32_t index) {
  auto set = std::make_unique<ZLFO>(owner);
  set->roomGrowth_ = SharedRoomGrowth(owner);
  owner.ZMIDIProcessorBase::AttachChild(set.get());
  set->Index = index;
  if (index >= owner.HighIdLFOIndex) set->ParameterVersion = kVersionedSetVersion;
  set->CompleteSetup();
  if (!set->Enabled.IsOn()) set->ReleaseRoom();
  return set;
}

void ZAudioPlugin::ZLFO::Install() noexcept {
  ZPluginModulationFactory::Installed().modulatorSet = &ZLFO::Create;
  ZEnvelopeLinkShape::Install();
}

void ZAudioPlugin::ZLFO::CompleteSetup() {
  ShapeGenerator.VersionFloor = ParameterVersion >= 6 ? ParameterVersion : 5;
  ShapeGenerator.OptionBits &= static_cast<uint8_t>(~0x0D);
  ShapeGenerator.CreateParameters(&owner_, &Shape, ZString(), false);
  ZADSRParameterSet& adsr = Envelope.ADSRParameters;
  adsr.Flags = ZADSRParameterSet::kTremoloParameters;
  adsr.Front = true;
  adsr.Setup(ZString());
}

ZString ZAudioPlugin::ZLFO::MainGroup() const {
  ZString number = ZStringFormatter(ZString("Mod {0}")).AppendInt(Index + 1).GetOutput();
  return JoinWithDash(ZString("Modulators"), number);
}

void ZAudioPlugin::ZLFO::ClearLinks() {
  const ZLockGuard guard(GetLock(), true, true);
  ZParameterLinkOwner::ClearLinks();
}

void ZAudioPlugin::ZLFO::ResolveTargets() {
  const ZLockGuard guard(GetLock(), true, true);
  for (ZParameterLink* link : GetLinks()) link->ResolveTarget();
}

bool ZAudioPlugin::ZLFO::Drives(const ZParameterBase* parameter) const {
  for (ZParameterLink* link : GetLinks()) {
    if (owner_.GetHostEntryParameter(link->GetTargetIndex()) == parameter) return true;
  }
  return false;
}

void ZAudioPlugin::ZLFO::Retrigger() {
  if (Enabled.IsOn()) Phase = ZMIDIRetrigger::Phase;
}

bool ZAudioPlugin::ZLFO::LoadPreset(const ZXMLItem& node) {
  return owner_.LoadLinkPreset(*this, owner_.GetProcessingLock(), node);
}

void ZAudioPlugin::ZLFO::AttachLinks() {
  ZParameterLinkOwner::AttachLinks();
  owner_.UpdateModulatorsActive();
}

void ZAudioPlugin::ZLFO::OnEnabledChanged(ZParameterEvent*) {
  owner_.UpdateModulatorsActive();
  const bool on = Enabled.IsOn();
  if (on == PreviousEnabled) return;
  PreviousEnabled = on;
  // In a load of the tree, the set-up that ends it makes the room (Prepare).
  if (on && roomGrowth_ != nullptr && !owner_.LeaveToLoadSetup()) roomGrowth_->Request();
  if (!RestoreWhenDisabled) return;
  const ZLockGuard guard(GetLock(), true, true);
  const int32_t count = owner_.GetParameterEntryCount();
  for (ZParameterLink* link : GetLinks()) {
    const int32_t index = link->GetTargetIndex();
    const bool valid = index >= 0 && index < count;
    if (on) {
      link->SetValueBackup(valid ? owner_.GetHostEntryParameter(index)->GetNormalized() : 0.0);
      continue;
    }
    const double p = link->GetValueBackup();
    if (!link->IsEnabled() || p < 0.0 || !valid) continue;
    ZParameter* target = owner_.GetHostEntryParameter(index);
    if (target->SetNormalized(p) && index < owner_.GetParameterEntryCount()) target->Changed(p);
  }
}
