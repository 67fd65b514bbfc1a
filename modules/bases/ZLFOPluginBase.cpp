#include "modules/bases/ZLFOPluginBase.h"

#include "core/ZLockable.h"
#include "io/ZXMLItem.h"
#include "modules/bases/ZModuleNameSwitches.h"

void ZLFORetrigger::Trigger() {
  if (Owner != nullptr) Owner->ResetLFOPhase();
}

ZLFOPluginBase::ZLFOPluginBase(const ZPluginCreationContext& context) : ZAudioPlugin(context) {
  if (ZCreationNameDisablesMIDIReset(context.name)) LFOFlags |= kMIDIResetNotUsed;
}

ZLFOPluginBase::~ZLFOPluginBase() { ZMIDIProcessorBase::DetachChild(&MIDIReset); }

void ZLFOPluginBase::ResetProcessing() { SyncSettings.UpdateLength(); }

void ZLFOPluginBase::Store(ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  StoreModuleData(context);
}

void ZLFOPluginBase::StoreModuleData(const ZStoreContext& context) {
  if (!IsMIDIResetInForce() || context.item == nullptr) return;
  const ZString name("MIDIReset");
  if (context.IsStoring()) {
    MIDIReset.Store(ZStoreContext{context.flags, context.item->GetOrAddSubItem(name)});
    return;
  }
  // A state without the item loads the defaults; the document read is never changed.
  ZXMLItem empty(name);
  ZXMLItem* item = context.item->FindSubItem(name);
  MIDIReset.Store(ZStoreContext{context.flags, item != nullptr ? item : &empty});
}

void ZLFOPluginBase::ResetBeforeSetup() {
  ZAudioPlugin::ResetBeforeSetup();
  const double rate = GetProcessingSampleRate();
  inverseSampleRate_ = rate > 0.0 ? 1.0 / rate : 0.0;
}

void ZLFOPluginBase::PrepareBlock() {
  ZAudioPlugin::PrepareBlock();
  if (phaseResetPending_.exchange(false, std::memory_order_acquire)) ApplyLFOPhaseReset();
  Rate.AnalyseBlock();
}

void ZLFOPluginBase::ResetLFOPhase() {
  if ((LFOFlags & kMIDIResetAvailable) == 0) return;
  const ZTryLockGuard lock(GetAutomationLock(), true);
  if (lock.Held())
    ApplyLFOPhaseReset();
  else
    phaseResetPending_.store(true, std::memory_order_release);
}

void ZLFOPluginBase::ApplyLFOPhaseReset() { GetLFOState().phase = MIDIReset.Phase; }
