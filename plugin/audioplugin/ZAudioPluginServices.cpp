// The small services of a plug-in that set-up, block processing, the editor and the host
// adapters call: the oversampling factor and the oversampler, latency and tail figures, the
// latency-compensation delay lines, restarting, the sleep timer, bypass, block and channel
// limits, the ancestor test and the shared modulator rate of a sync group.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "core/ZAudioThreadScope.h"
#include "core/ZException.h"
#include "core/ZLockable.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZOversamplingChoices.h"
#include "plugin/audioplugin/ZPluginFigures.h"
#include "plugin/base/ZAudioPluginInterface.h"


void ZAudioPlugin::RefreshEditorValues() {
  if (!SharedSettings->EditorOpen.load(std::memory_order_acquire)) return;
  if (ZAudioThreadScope::OnAudioThread(GetBlockThread())) {
    // Why: a post waits for the global event lock and may grow the queue. The top plug-in's
    // next editor tick (ProcessUpdate) takes the bit and refreshes from the GUI thread.
    GetRoot()->EditorDirty.fetch_or(kEditorRefreshValues, std::memory_order_acq_rel);
    return;
  }
  // The editor lives on the GUI thread; the caller may be a loading thread.
  OnGUIRefreshRequest.Post(&ZEventQueue::Global(), ZPluginEvent{nullptr, this, nullptr});
}

int32_t ZAudioPlugin::GetOversamplingFactor() const {
  int32_t index = OversamplingNormal.GetValue().GetIndex();
  if (IsOffline()) index = std::max(index, OversamplingOffline.GetValue().GetIndex());
  return detail::OversamplingFactorOfIndex(index);
}

void ZAudioPlugin::SetOversamplingFactor(int32_t factor) {
  ZChoiceValue& value = OversamplingNormal.GetValue();
  const int32_t index = detail::OversamplingIndexOfFactor(factor);
  value.SetChanged();
  if (index == value.GetIndex()) return;
  value.SetIndex(index);
  OversamplingNormal.NotifyChanged(false, true, true);
}

ZPluginOversamplingFilter* ZAudioPlugin::OversamplingFilter() {
  if (Oversampler == nullptr) {
    const ZPluginOversamplingFilter::Creator create = ZPluginOversamplingFilter::Installed();
    if (create != nullptr) Oversampler = create();
  }
  return Oversampler.get();
}

void ZAudioPlugin::EnsureOversampler(bool configure) {
  if (OversamplingFactor <= 1) {
    OversamplingLatency = 0;
    return;
  }
  if (OversamplingFilter() == nullptr) {
    OversamplingLatency = 0;
    return;
  }
  if (!configure) return;
  ZLockGuard guard(GetAutomationLock(), true, true);
  Oversampler->Setup(GetSampleRate(), OversamplingFactor, HQOversampling.IsOn());
  OversamplingLatency =
      detail::BaseOversamplingLatency(OversamplingFactor, Oversampler->GetLatency());
  const int32_t count = std::max(GetInputBusCount(), GetOutputBusCount()) * ProcessChannelCount;
  Oversampler->ResetChannels(std::max(count, 0));
}

int32_t ZAudioPlugin::UpdateOversampler() {
  if (OversamplingFactor < 2) return 0;
  EnsureOversampler(false);
  return Oversampler != nullptr ? Oversampler->GetLatency() : 0;
}

int32_t ZAudioPlugin::GetTotalLatency() {
  return detail::TotalLatency(GetLatency(), OversamplingFactor, UpdateOversampler());
}

int32_t ZAudioPlugin::GetLatencyInForce() const { return LatencyInForceFor(GetLatency()); }

int32_t ZAudioPlugin::LatencyInForceFor(int32_t ownLatency) const {
  // Every block asks this: without oversampling the filter's line is not read.
  const int32_t factor = std::max(OversamplingFactor, 1);
  return detail::TotalLatency(
      ownLatency, factor, factor >= 2 && Oversampler != nullptr ? Oversampler->GetLatency() : 0);
}

int32_t ZAudioPlugin::GetReportedLatency() {
  return EnableLatencyReporting != 0 ? GetTotalLatency() : 0;
}

int32_t ZAudioPlugin::GetTailSize() {
  const int32_t tail = GetTail();
  int32_t filterTail = 0;
  if (tail >= 0 && OversamplingFactor >= 2) {
    EnsureOversampler(false);
    if (Oversampler != nullptr) filterTail = Oversampler->GetTailLength();
  }
  return detail::TailSize(tail, OversamplingFactor, filterTail);
}

detail::LatencyCompensationInput ZAudioPlugin::LatencyCompensationFigures() {
  return LatencyCompensationFiguresFor(GetLatency(), GetTotalLatency());
}

detail::LatencyCompensationInput ZAudioPlugin::LatencyCompensationFiguresFor(
    int32_t ownLatency, int32_t totalLatency) const {
  detail::LatencyCompensationInput in;
  in.ownLatency = ownLatency;
  in.totalLatency = totalLatency;
  in.inputBuses = GetInputBusCount();
  in.outputBuses = GetOutputBusCount();
  in.hostChannels = GetChannelCount();
  in.processChannels = ProcessChannelCount;
  in.modeChannels = ModeChannelCount;
  in.effectiveChannelMode = EffectiveChannelMode;
  in.enabledChannels = EnabledChannelCount;
  in.auditionDifference = AuditionDifference != 0;
  return in;
}

void ZAudioPlugin::SizeLatencyCompensation() {
  const detail::LatencyCompensationInput in = LatencyCompensationFigures();
  OwnLatency = in.ownLatency;
  LatencyCompensation = detail::ShapeLatencyCompensation(in);
  // The lines and storage for the largest figures the room allows.
  detail::LatencyCompensationInput widest = in;
  widest.ownLatency += LatencyCompensationRoom;
  widest.totalLatency += LatencyCompensationRoom;
  const detail::LatencyCompensationShape room =
      LatencyCompensationRoom > 0 ? detail::ShapeLatencyCompensation(widest) : LatencyCompensation;
  const auto size = [](ZDelayLineList& list, const detail::DelayListShape& lines,
                       const detail::DelayListShape& used) {
    ResizeDelayLines(list, lines.count, used.count > 0 ? used.length : 0, lines.length);
  };
  size(PassThroughDelays, room.passThrough, LatencyCompensation.passThrough);
  size(DryDelays, room.dry, LatencyCompensation.dry);
  size(AuditionDelays, room.audition, LatencyCompensation.audition);
  size(BypassDelays, room.bypass, LatencyCompensation.bypass);
  if (AGCOn) AGCProcessor.ReserveLatency(in.totalLatency, LatencyCompensationRoom);
  ClaimLatencyCompensation();
}

void ZAudioPlugin::ClaimLatencyCompensation() noexcept {
  int64_t bytes = AGCOn ? AGCProcessor.GetDelayBytes() : 0;
  for (const ZDelayLineList* list :
       {&PassThroughDelays, &DryDelays, &AuditionDelays, &BypassDelays})
    bytes += DelayLinesBytes(*list);
  ClaimRoutingLines(latencyCompensationShare_, bytes);
}

void ZAudioPlugin::RetuneLatencyCompensation() {
  const detail::LatencyCompensationInput in = LatencyCompensationFigures();
  // The gain control compares the output with the input delayed by the figure in force; beyond
  // its room it keeps the old delay until the next sizing.
  if (AGCOn) AGCProcessor.RetuneLatency(in.totalLatency);
  const detail::LatencyCompensationShape shape = detail::ShapeLatencyCompensation(in);
  const std::pair<ZDelayLineList*, const detail::DelayListShape*> lists[] = {
      {&PassThroughDelays, &shape.passThrough},
      {&DryDelays, &shape.dry},
      {&AuditionDelays, &shape.audition},
      {&BypassDelays, &shape.bypass}};
  const bool fit = std::all_of(std::begin(lists), std::end(lists), [](const auto& entry) {
    return DelayLinesFit(*entry.first, entry.second->count, entry.second->length);
  });
  if (fit) {
    for (const auto& [list, lines] : lists)
      for (const std::unique_ptr<ZDelayLine>& line : *list)
        line->SetLength(lines->count > 0 ? lines->length : 0);
    OwnLatency = in.ownLatency;
    LatencyCompensation = shape;
  }
  ClaimLatencyCompensation();
}

void ZAudioPlugin::UpdateLatencyCompensation() {
  SizeLatencyCompensation();
  AGCOn = AGC != 0;
  if (AGCOn) {
    AGCProcessor.SetLatency(GetTotalLatency());
    AGCProcessor.SetLatencyRoom(LatencyCompensationRoom);
    AGCProcessor.Setup(ProcessChannelCount, GetSampleRate());
    ClaimLatencyCompensation();
  }
}

void ZAudioPlugin::Restart() {
  ZLockGuard processing(GetProcessingLock(), true, true);
  ZLockGuard second(GetAutomationLock(), true, true);
  Setup();
  ReportedLatency = GetTotalLatency();
  if (GetHostInterface() != nullptr)
    GetHostInterface()->ReportLatency(EnableLatencyReporting != 0 ? ReportedLatency : 0);
  CancelLatencyCheck();
}

void ZAudioPlugin::ResetSleepTimer() {
  const uint8_t flags = OptionFlagsL;
  const bool held = (flags & kSleepTimerHeld) != 0;
  // Why the test: the audio thread reads this byte before it tries the processing lock.
  if (held != ((flags & kSleepAllowed) != 0)) {
    if (held)
      OptionFlagsL |= kSleepAllowed;
    else
      OptionFlagsL &= static_cast<uint8_t>(~kSleepAllowed);
  }
  // The countdown restarts whatever the switch says: a plug-in woken (by MIDI, say) that kept
  // the asleep marker would fall asleep again at its first silent block.
  SetAsleep(false);
  SetRunFlags(GetRunFlags() | kRunWoke);
  SleepCountdown = static_cast<int32_t>(std::lround(2.0 * GetSampleRate()));
  SleepFlags &= static_cast<uint8_t>(~kSleepTailStarted);
}

bool ZAudioPlugin::SetBypass(bool on) { return Bypass.SetNormalized(on ? 1.0 : 0.0); }

void ZAudioPlugin::AdjustChannelCount(int32_t& count) { count = std::max(count, MinChannels); }

void ZAudioPlugin::UpdateMaxBlockSize() {
  InternalBlockSize = detail::InternalBlockSize(HostMaxBlockSize, ActiveChannelCount);
}

bool ZAudioPlugin::HasAncestorNamed(const ZString& name) const {
  for (const ZAudioPlugin* plugin = this; plugin != nullptr; plugin = plugin->Parent)
    if (name.CompareNoAccent(0, plugin->GetHostName(), 0, 2147483647) == 0) return true;
  return false;
}

bool ZAudioPlugin::IsParentClass(const ZString& name) const {
  if (Parent == nullptr) return false;
  return name.CompareNoAccent(0, Parent->GetHostName(), 0, 2147483647) == 0;
}

bool ZAudioPlugin::SyncSharedRate(double& phase, double& rate, int32_t length,
                                  ZParameter* parameter) {
  ZSharedSettings& shared = GetSharedSettings();
  int32_t group = 0;
  if (!shared.AllInSyncGroupZero) {
    group = SyncGroup;
    if (group < 0 || group >= kRateSyncGroupCount) return false;
  }
  double difference = 0.0;
  if (detail::ClaimOrAdoptRate(shared.RateSync[group], phase, rate, length, difference))
    return false;
  if (difference < detail::kRateSyncTolerance) return false;
  ZNormalizedValue* value = parameter != nullptr ? parameter->GetValueObject() : nullptr;
  if (value != nullptr) {
    // The group's rate in Hz, limited to the parameter's range.
    const double normalized =
        std::clamp(value->ValueToNormalized(rate * ProcessingSampleRate), 0.0, 1.0);
    value->SetChanged();
    if (value->SetNormalized(normalized)) parameter->NotifyChanged(false, true, true);
  }
  return true;
}

bool ZAudioPlugin::SyncRate(ZRateSyncRecord* records, int32_t group, double& phase, double& rate,
                            int32_t length) {
  double difference = 0.0;
  if (detail::ClaimOrAdoptRate(records[group], phase, rate, length, difference)) return false;
  return difference >= detail::kRateSyncTolerance;
}
