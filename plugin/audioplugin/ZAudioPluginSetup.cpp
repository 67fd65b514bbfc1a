// The set-up of a plug-in for a sample rate, block size and channel configuration, the latency
// update, the hand-over of set-up values to a module and the preparation before a load. Every
// set-up repeats the whole sequence, so one in the middle of playback behaves like a fresh
// start.

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "core/ZTimer.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"
#include "plugin/audioplugin/ZPluginFigures.h"
#include "plugin/base/ZAudioPluginInterface.h"

namespace {

// Runs one stretch of the set-up; false when it failed (the set-up then ends).
template <class Stretch>
bool RunStretch(Stretch&& stretch) noexcept {
  try {
    stretch();
    return true;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPlugin::Setup_Locked"));
  }
  return false;
}

}  // namespace

void ZAudioPlugin::Setup() {
  if (GetSampleRate() < 1.0) return;
  if (LeaveToLoadSetup()) return;
  SetupNow();
}

bool ZAudioPlugin::LeaveToLoadSetup() {
  ZAudioPlugin* root = GetRoot();
  if (!root->DefersModuleSetups.load() || root->InSetup.load()) return false;
  root->ModuleSetupDeferred.store(true);
  return true;
}

void ZAudioPlugin::SetupNow() {
  try {
    ZLockGuard processing(GetProcessingLock(), true, true);
    ZLockGuard second(GetAutomationLock(), true, true);
    InSetup = true;
    // Every module is set up again below: what was deferred until now is done.
    if (Parent == nullptr) ModuleSetupDeferred.store(false);
    Setup_Locked();
    // The top plug-in's set-up has laid every line for the latencies its modules were let
    // grow to: the lines' claims hold them now.
    if (Parent == nullptr) RoutingLinesPending.Settle();
    InSetup = false;
  } catch (const ZException&) {
    InSetup = false;
  } catch (...) {
    InSetup = false;
    ZReportSystemException(ZString("ZAudioPlugin::Setup"));
  }
}

void ZAudioPlugin::ChooseOversamplingAutomatically() {
  if ((OptionFlagsL & kChooseOversampling) == 0 || (OptionFlagsL & kSettingsEstablished) != 0)
    return;
  OptionFlagsL |= kSettingsEstablished;
  const int32_t index = ProcessingSampleRate > 80000.0 ? 1 : 0;
  for (ZSwitchParameter* list : {&OversamplingNormal, &OversamplingOffline}) {
    ZChoiceValue& value = list->GetValue();
    const int32_t former = value.GetIndex();
    value.SetChanged();
    value.SetIndex(index);
    value.Clamp();
    if (value.GetIndex() != former) list->NotifyChanged(false, true, true);
  }
}

void ZAudioPlugin::Setup_Locked() {
  // Processing starts over: until the host's next block, no thread counts as its audio thread.
  // A module's set-up inside its container's playback starts nothing over, nor does one that
  // deferred work runs on the timer thread while the host plays on: its audio thread, called
  // between blocks, stays the audio thread.
  if (Parent == nullptr && !ZTimer::IsTimerThread()) GetBlockThread().Forget();
  const bool prepared = RunStretch([&] {
    ChooseOversamplingAutomatically();
    // Checked before anything is sized for the factor.
    OversamplingFactor = AdmittedOversamplingFactor();
    ClaimMemoryBudget(oversamplingShare_, OversamplingNeedAt(OversamplingFactor));
    ProcessingSampleRate = GetSampleRate() * OversamplingFactor;
    GetTransport() = ZTransportInfo::Stopped();
    FirstBlock = true;
    PreviousBlockLength = 0;
    PreviousBeatPosition = -1.0;
    ComputeChannelConfiguration();
    if (Parent == nullptr)
      SharedSettings->MidSide = detail::GetChannelMode(EffectiveChannelMode).midSide;
    ReserveBlockScratch();
    ReserveChannelModeScratch();
    EnsureOversampler(true);
    ReserveOversampler();
    UpdateMultiParameterActivity();
    MeterPassParts.reserve(MultiParameterList.size());
    UpdateModulatorsActive();
    for (const std::unique_ptr<ZPluginModulationPart>& part : MultiParameterList) part->Setup();
    for (const std::unique_ptr<ZPluginModulationPart>& part : LFOList) part->Setup();
    if (Arpeggiator != nullptr) Arpeggiator->Reset();
    for (const std::unique_ptr<ZPluginModulationPart>& part : LFOList)
      part->PrimeOutputs(ProcessChannelCount);
    SetupLimiter();
  });
  if (!prepared) return;
  const bool midiReset = RunStretch([&] { ZMIDIProcessorBase::ResetNotes(); });
  if (!midiReset) return;
  RunStretch([&] {
    ResetBeforeSetup();
    ResetProcessing();
    TakeResetRequest();
    UpdateLatencyCompensation();
    // Processing starts over in the bypass state in force, not fading into it from an earlier
    // one: a restarted or reloaded instance plays as a fresh one with its settings.
    BypassFade.SetSampleRate(GetSampleRate());
    BypassFade.Track(Bypass.IsOn());
    BypassFade.Settle();
    if ((OptionFlagsL & kModuleMaySleep) != 0 || Parent == nullptr) ResetSleepTimer();
    SleepCountdown = kAsleepCountdown;
    SleepFlags |= kSleepTailStarted;
    SetupAnalysisTaps(false);
    UpdateMaxBlockSize();
    ZAudioPluginBase::Setup_Locked();
    PrepareBlock();
  });
}

void ZAudioPlugin::UpdateLatency() {
  {
    // The figure is read before a block can change the set-up it comes from. A thread holding
    // this lock may wait for the timer's tick (a Disarm) or for the set-up's run (a change of
    // the setting): on the timer thread and inside the run the lock is only tried, and a busy
    // one leaves the set-up to the next tick, or to the run's caller once the lock is free.
    const ZWaitOrTryLockGuard processing(&GetProcessingLock(),
                                         oversamplingSetup_->MayWaitForLocks(), true);
    if (!processing.Held()) {
      oversamplingSetup_->DeferUntilFree(GetProcessingLock());
      return;
    }
    // The figure comes from this set-up: it is never deferred.
    if (GetSampleRate() >= 1.0) SetupNow();
    ReportedLatency = GetTotalLatency();
  }
  ZAudioPluginInterface* host = GetHostInterface();
  if (host != nullptr) host->ReportLatency(EnableLatencyReporting != 0 ? ReportedLatency : 0);
  CancelLatencyCheck();
  if (IsChildPlugin()) {
    ZPluginEvent payload{nullptr, nullptr, nullptr};
    LatencyChanged.ExecuteImmediately(&payload);
  }
}

void ZAudioPlugin::ConfigureChild(ZAudioPlugin* child, bool setup) {
  {
    // A nested container with locks of its own reads these figures under them on other threads
    // (its routing, on the timer's). Taken after this plug-in's, as every set-up takes them.
    const ZLockGuard processing(child->GetProcessingLock(), true, true);
    const ZLockGuard second(child->GetAutomationLock(), true, true);
    child->MaxChannels = std::min(child->MaxChannels, MaxChannels);
    child->SetBusConfiguration(GetChannelStride(), child->GetInputBusCount(),
                               child->GetOutputBusCount());
    const int32_t n = std::max(ActiveChannelCount, child->MinChannels);
    child->SetChannelCount(n);
    child->ActiveChannelCount = n;
    child->ProcessChannelCount = n;
    child->ProcessingSampleRate = ProcessingSampleRate.load();
    child->SetSampleRate(ProcessingSampleRate);
    // Why: a module left without a maximum block size works one sample per sub-block, and a
    // nested container hands that to every module inside it.
    child->HostMaxBlockSize = HostMaxBlockSize * std::max(OversamplingFactor, 1);
    child->SetRunFlags(static_cast<uint8_t>((child->GetRunFlags() & ~kRunOffline) |
                                            (GetRunFlags() & kRunOffline)));
  }
  if (setup) child->Setup();
}

void ZAudioPlugin::SetupAnalysisTaps(bool force) {
  ZAnalysisDisplays* displays = AnalysisDisplays.get();
  if (displays == nullptr) return;
  if (!force && !displays->active.load(std::memory_order_acquire)) return;
  const ZLockGuard lock(displays->displayLock, true, true);
  if (!force && !displays->active.load(std::memory_order_acquire)) return;
  for (int32_t i = 0; i < ZAnalysisDisplays::kSlotCount; ++i) {
    if (ZAnalyzerDisplay* analyzer = displays->analyzers[static_cast<size_t>(i)].get())
      analyzer->Setup(GetAutomationLock(), ProcessingSampleRate);
    if (ZPitchDisplay* pitch = displays->pitchDisplays[static_cast<size_t>(i)].get())
      pitch->Setup(ProcessingSampleRate);
  }
}

void ZAudioPlugin::PrepareLoad(const ZStoreContext& context) {
  if (context.IsStoring()) return;
  for (const std::unique_ptr<ZPluginModulationPart>& part : MultiParameterList) part->ClearLinks();
  for (const std::unique_ptr<ZPluginModulationPart>& part : LFOList) part->ClearLinks();
  const bool preset =
      context.item != nullptr && (context.item->Root().GetFlags() & ZXMLItem::kFlagPreset) != 0;
  const bool keepControllers =
      preset && HasMIDIMapping() && GetMIDIMapping().DoNotLoadFromPresets;
  if (!keepControllers) {
    for (const std::unique_ptr<ZPluginModulationPart>& part : ControllerList) part->Reset();
    if (HasMIDIMapping())
      for (int32_t i = 0; i < GetMIDIMapping().GetCount(); ++i)
        GetMIDIMapping().GetController(i).Reset();
  }
  for (const std::unique_ptr<ZPluginModulationPart>& part : NoteControllerList) part->Reset();
  if (HasMIDIMapping())
    for (int32_t i = 0; i < GetMIDIMapping().GetCount(); ++i)
      GetMIDIMapping().GetNoteController(i).Reset();
}

void ZAudioPlugin::NotifyRoot(int32_t a, int32_t b, int32_t c) {
  if (Parent != nullptr) Parent->NotifyRoot(a, b, c);
}

double ZAudioPlugin::GetOutputCeiling() const {
  return (OptionFlagsL & kHasOutputCeiling) != 0 ? OutputCeiling : -1.0;
}
