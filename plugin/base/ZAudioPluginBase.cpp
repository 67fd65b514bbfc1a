#include "plugin/base/ZAudioPluginBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "core/ZAudioThreadScope.h"
#include "core/ZBlockDeadline.h"
#include "core/ZException.h"
#include "core/ZGlobalEventLock.h"
#include "core/ZMillisecondClock.h"
#include "core/ZOfflineWorkScope.h"
#include "core/ZStringFormatter.h"
#include "dsp/curves/ZCurveRoomService.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "io/ZMD5Stream.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZHostParameterEntry.h"

namespace {

template <class Payload>
void PostIfIdle(ZEvent<Payload>& event, const Payload& payload) {
  if (event.ListenerCount() > 0 && event.PendingCount() == 0) {
    event.Post(&ZEventQueue::Global(), payload);
  }
}

// Clears a flag of the block however the block ends.
struct PluginBlockFlagClear {
  std::atomic<bool>& flag;
  std::memory_order order;
  ~PluginBlockFlagClear() { flag.store(false, order); }
};

}  // namespace

ZAudioPluginBase::ZAudioPluginBase(const ZPluginCreationContext& context)
    : ZPluginObject(context), lastBlockTime_(ZGetMilliseconds()) {
  OnClearParameters.AddListener(this, &ZAudioPluginBase::OnClearParametersEvent);
  OnRebuildParameters.AddListener(this, &ZAudioPluginBase::OnRebuildParametersEvent);
  OnGUISetup.AddListener(this, &ZAudioPluginBase::OnGUISetupEvent);
  OnGUIRefreshRequest.AddListener(this, &ZAudioPluginBase::OnGUIRefreshEvent);
  OnResetRequest.AddListener(this, &ZAudioPluginBase::OnResetRequestEvent);
  OnProgramChangeRequest.AddListener(this, &ZAudioPluginBase::OnProgramChangeEvent);
}

ZAudioPluginBase::~ZAudioPluginBase() { ClearParameters(); }

void ZAudioPluginBase::Initialize() {
  RebuildParameters(true);
  fingerprint_ = MakeParameterFingerprint();
}

void ZAudioPluginBase::Uninitialize() {
  ZPluginObject::Uninitialize();
  ClearParameters();
}

// --- Events -------------------------------------------------------------------------------

void ZAudioPluginBase::OnClearParametersEvent(ZPluginEvent*) {
  const ZLockGuard processing(GetProcessingLock(), true, true);
  const ZLockGuard automation(GetAutomationLock(), true, true);
  ClearParameters();
  ResetModulatorState();
}

void ZAudioPluginBase::OnRebuildParametersEvent(ZPluginEvent*) {
  if ((processingFlags_ & kNoRebuildOnEvent) != 0) return;
  const ZLockGuard processing(GetProcessingLock(), true, true);
  const ZLockGuard automation(GetAutomationLock(), true, true);
  RebuildParameters(true);
}

void ZAudioPluginBase::OnGUISetupEvent(ZPluginEvent*) { SetupGUI(); }

void ZAudioPluginBase::OnGUIRefreshEvent(ZPluginEvent*) { OnGUIRefresh(); }

void ZAudioPluginBase::OnResetRequestEvent(ZPluginEvent*) { RequestJump(); }

void ZAudioPluginBase::OnProgramChangeEvent(ZPluginProgramEvent* payload) {
  OnProgramChange(static_cast<uint8_t>(payload->number & 0xFF), payload->number >> 8);
}

void ZAudioPluginBase::OnChildRebuild(ZPluginEvent* payload) {
  if ((processingFlags_ & kNoRebuildOnEvent) != 0) return;
  ZPluginEvent copy = *payload;
  copy.queue = nullptr;
  OnRebuildParameters.ExecuteImmediately(&copy);
}

// --- Buses --------------------------------------------------------------------------------

void ZAudioPluginBase::SetBusConfiguration(int32_t stride, int32_t inputBuses,
                                           int32_t outputBuses) {
  channelStride_ = stride;
  inputBusCount_ = inputBuses;
  outputBusCount_ = outputBuses;
}

ZString ZAudioPluginBase::GetInputBusName(int32_t bus) const {
  if (inputBusCount_ == 2) return bus == 1 ? ZString("Sidechain") : ZString("In");
  if (inputBusCount_ == 1) return "In";
  return ZStringFormatter("In {0}").AppendInt(bus + 1).GetOutput();
}

ZString ZAudioPluginBase::GetOutputBusName(int32_t bus) const {
  if (GetOutputBusCount() <= 1) return "Out";
  return ZStringFormatter("Out {0}").AppendInt(bus + 1).GetOutput();
}

// --- Set-up -------------------------------------------------------------------------------

void ZAudioPluginBase::Setup() {
  const ZLockGuard processing(GetProcessingLock(), true, true);
  const ZLockGuard automation(GetAutomationLock(), true, true);
  Setup_Locked();
}

void ZAudioPluginBase::Setup_Locked() {
  ZTransportInfo& transport = GetTransport();
  transport = ZTransportInfo();
  meterRate_ = GetSampleRate();
  meters_.SetRate(meterRate_);
  editDelay_ = static_cast<int32_t>(std::lround(GetSampleRate() * 0.02));
  for (const auto& entry : entries_) entry->GetParameter()->ApplyNow();
  for (ZParameter* parameter : GetRegisteredParameters()) parameter->ResetRamp();
  ClearAutomationEvents();
  GetMIDIQueue().Clear();
  SetSetupFlags(static_cast<uint8_t>(GetSetupFlags() | kSetupDone));
  const ZGlobalEventGuard guard;
  PostIfIdle(OnGUISetup, ZPluginEvent{nullptr, this, nullptr});
  PostIfIdle(OnPluginChanged, ZPluginEvent{nullptr, this, nullptr});
}

void ZAudioPluginBase::SetupGUI() {
  for (ZParameter* parameter : GetRegisteredParameters()) parameter->Refresh();
  OnGUIRefresh();
  GetUndoHistory().UpdateButtons();
  UpdateParameterFingerprint(false);
}

// --- Processing ---------------------------------------------------------------------------

void ZAudioPluginBase::UpdateTransport(const ZTransportInfo& transport) {
  GetTransport() = transport;
}

void ZAudioPluginBase::ProcessOversampled(float** inputs, float** outputs, int32_t count,
                                          const ZTransportInfo& transport) {
  UpdateTransport(transport);
  ProcessBasicPlugin(inputs, outputs, count);
}

void ZAudioPluginBase::ProcessPassThrough(float** inputs, float** outputs, int32_t count, bool) {
  const auto bytes = static_cast<size_t>(std::max(count, 0)) * sizeof(float);
  for (int32_t bus = 0; bus < GetOutputBusCount(); ++bus) {
    for (int32_t c = 0; c < channelCount_; ++c) {
      float* out = outputs[bus * channelStride_ + c];
      if (out == nullptr) continue;
      const float* in = bus < inputBusCount_ ? inputs[bus * channelStride_ + c] : nullptr;
      if (in == nullptr) {
        std::memset(out, 0, bytes);
      } else if (in != out) {
        std::memmove(out, in, bytes);
      }
    }
  }
}

ZBlockThread& ZAudioPluginBase::GetBlockThread() noexcept {
  // Every module block asks this: one call per level of the tree.
  ZAudioPluginBase* top = this;
  for (ZAudioPluginBase* up = GetParent(); up != nullptr; up = up->GetParent()) top = up;
  return top->blockThread_;
}

void ZAudioPluginBase::ZeroOutputs(float** outputs, int32_t count, int32_t channels) {
  for (int32_t bus = 0; bus < GetOutputBusCount(); ++bus) {
    for (int32_t c = 0; c < channels; ++c) {
      float* out = outputs[bus * channelStride_ + c];
      if (out != nullptr) std::memset(out, 0, static_cast<size_t>(count) * sizeof(float));
    }
  }
}

void ZAudioPluginBase::ProduceUnprocessedBlock(float** inputs, float** outputs, int32_t count) {
  if (outputs[0] == nullptr) return;
  if (inputBusCount_ == 0) {
    ZeroOutputs(outputs, count, channelCount_);
  } else {
    ProcessPassThrough(inputs, outputs, count, false);
  }
}

bool ZAudioPluginBase::IsPlaying() const {
  return played_.load(std::memory_order_relaxed) &&
         std::llabs(ZGetMilliseconds() - GetLastBlockTime()) < 1025;
}

void ZAudioPluginBase::PublishStandIn(ZAudioPluginBase* standIn) noexcept {
  standIn_.store(standIn);
}

void ZAudioPluginBase::WithdrawStandIn() noexcept {
  standIn_.store(nullptr);
  // A block that found the stand-in still plays it; it is the last one.
  while (inStandIn_.load()) std::this_thread::yield();
}

bool ZAudioPluginBase::PlayStandIn(float** inputs, float** outputs, int32_t count,
                                   const ZTransportInfo& transport) {
  if (standIn_.load(std::memory_order_relaxed) == nullptr) return false;
  // Sequentially consistent against WithdrawStandIn: either the withdrawal sees this block
  // inside, or this block sees the stand-in gone.
  inStandIn_.store(true);
  // Whatever leaves the block, the withdrawal must not wait for it.
  const PluginBlockFlagClear leave{inStandIn_, std::memory_order_seq_cst};
  ZAudioPluginBase* standIn = standIn_.load();
  if (standIn == nullptr) return false;
  standIn->ProcessBlock(inputs, outputs, count, transport);
  lastBlockTime_.store(ZGetMilliseconds(), std::memory_order_relaxed);
  return true;
}

float ZAudioPluginBase::GetLimitedOutputPeak(int32_t channels, int32_t count) const noexcept {
  if (count != limitedPeakCount_ || channels > limitedPeakChannels_) return -1.0f;
  float peak = 0.0f;
  for (int32_t c = 0; c < channels; ++c) peak = std::max(peak, limitedPeaks_[c]);
  return peak;
}

void ZAudioPluginBase::ProcessBlock(float** inputs, float** outputs, int32_t count,
                                    const ZTransportInfo& transport) {
  limitedPeakCount_ = -1;
  if (PlayStandIn(inputs, outputs, count, transport)) return;
  // Set when a module is attached to its container, before its first block.
  const ZAudioPluginBase* const parent = GetParent();
  // Offline, a redesign or a curve's room that an earlier block or a change asked for is in
  // force in this block, however long the pause before it was. From the top, where no lock of
  // the tree is held yet.
  std::optional<ZCurveRoomService::OfflineBlock> offlineRooms;
  if (parent == nullptr) ++hostBlocks_;
  if ((runFlags_.load(std::memory_order_relaxed) & kRunOffline) != 0 && parent == nullptr) {
    offlineRooms.emplace();
    const ZOfflineWorkScope work;
    RunDeferredWork();
    ZCurveRoomService::Instance().Serve();
  }
  // A module called inside its container's block skips the walk to the top, whose thread
  // the container's block entered; one called alone enters it.
  const bool nested = parent != nullptr && parent->inBlock_.load(std::memory_order_relaxed);
  const ZAudioThreadScope audioThread =
      nested ? ZAudioThreadScope() : ZAudioThreadScope(GetBlockThread());
  inBlock_.store(true, std::memory_order_relaxed);
  const PluginBlockFlagClear leaveBlock{inBlock_, std::memory_order_relaxed};
  // A real-time block's waits for workers end within its period; a module's block keeps the
  // deadline of the block around it.
  std::optional<ZBlockDeadline> deadline;
  if ((runFlags_.load(std::memory_order_relaxed) & kRunOffline) == 0 && parent == nullptr &&
      GetSampleRate() > 0.0)
    deadline.emplace(ZBlockDeadline::kWaitShare * count / GetSampleRate());
  const bool sleepApplies = SleepOnSilenceApplies();
  bool processed = true;
  if (sleepApplies && IsAsleep() && !HasQueuedMIDIEvents()) {
    bool silent = true;
    for (int32_t bus = 0; bus < inputBusCount_ && silent; ++bus) {
      for (int32_t c = 0; c < channelCount_ && silent; ++c) {
        const float* in = inputs[bus * channelStride_ + c];
        if (in != nullptr && VecAnyAbove(in, count, 1e-8f)) silent = false;
      }
    }
    if (silent) {
      processed = false;
      ZeroOutputs(outputs, count, std::max(channelStride_, channelCount_));
      const ZTryLockGuard processing(GetProcessingLock(), false);
      if (processing.Held()) {
        UpdateTransport(transport);
        AdvanceWhileAsleep(count * GetOversamplingFactor());
        NoteLatencyInForce();
        if (parent == nullptr) ServeBlockRefresh();
      }
    }
  }
  if (processed) {
    if (IsAsleep()) {
      SetAsleep(false);
      runFlags_.fetch_or(kRunWoke, std::memory_order_relaxed);
      ResetSleepTimer();
    }
    try {
      const ZTryLockGuard processing(GetProcessingLock(), false);
      std::optional<ZTryLockGuard> automation;
      if (processing.Held()) {
        // An editor or loader holding the second lock must not stall the block either.
        automation.emplace(GetAutomationLock(), false);
        // Host changes parked while a reader held the lists reach this block, or, with the
        // automation lock busy, a later one.
        if (automation->Held() && GetAutomation().HasPendingHostChanges())
          ApplyPendingHostChanges();
      }
      if (automation.has_value() && automation->Held()) {
        // A module runs inside its container's block, which has just read the clock; the
        // readers only ask whether audio ran within the last second.
        lastBlockTime_.store(parent != nullptr ? parent->GetLastBlockTime() : ZGetMilliseconds(),
                             std::memory_order_relaxed);
        if (!played_.load(std::memory_order_relaxed))
          played_.store(true, std::memory_order_relaxed);
        ProcessOversampled(inputs, outputs, count, transport);
        GetAutomation().SettleBlockWork();
        // A re-setup inside the block may have changed the delay the block now has.
        NoteLatencyInForce();
        if (parent == nullptr) ServeBlockRefresh();
        const int32_t outputBuses = GetOutputBusCount();
        // Read once: the kernel's indirect call would make every channel load them again.
        const int32_t channels = channelCount_;
        const int32_t stride = channelStride_;
        for (int32_t bus = 0; bus < outputBuses; ++bus) {
          for (int32_t c = 0; c < channels; ++c) {
            float* out = outputs[bus * stride + c];
            // A NaN becomes silence, not a limit.
            const float peak =
                out != nullptr ? VecLimitSamples(out, out, count, kSampleLimit) : 0.0f;
            if (bus == 0 && c < kLimitedPeakChannels) limitedPeaks_[c] = peak;
          }
        }
        if (outputBuses > 0) {
          limitedPeakChannels_ = std::min(channels, kLimitedPeakChannels);
          limitedPeakCount_ = count;
        }
        if (sleepApplies) TrackSilence(inputs, outputs, count);
      } else {
        dryBlocks_.fetch_add(1, std::memory_order_relaxed);
        ProduceUnprocessedBlock(inputs, outputs, count);
      }
    } catch (const ZException&) {
      // The block ends; the countdown below still runs.
    }
  }
  int32_t countdown = latencyCountdown_.load(std::memory_order_relaxed);
  if (countdown < 0) return;
  // A check armed again meanwhile wins; the next block counts from it.
  if (!latencyCountdown_.compare_exchange_strong(countdown, countdown - count,
                                                 std::memory_order_relaxed))
    return;
  if (countdown - count >= 0) return;
  // Why no re-read here: a container's figure needs its routing rebuilt, and the host may only
  // be told off this thread. The check hands both to the refresh that the mark asks for.
  if (CanUpdateLatency()) {
    MarkLatencyStale();
    CancelLatencyCheck();
  } else {
    latencyCountdown_.store(0, std::memory_order_relaxed);
  }
}

// --- Latency ------------------------------------------------------------------------------

int32_t ZAudioPluginBase::ComputeLatency() {
  const int32_t factor = std::max(GetOversamplingFactor(), 1);
  int32_t latency = GetLatency() / factor;
  if (factor >= 2) latency += UpdateOversampler();
  return latency;
}

void ZAudioPluginBase::DetachDeferredWork(ZDeferredWork* work) {
  deferredWork_.erase(std::remove(deferredWork_.begin(), deferredWork_.end(), work),
                      deferredWork_.end());
}

void ZAudioPluginBase::RunDeferredWork() {
  for (ZDeferredWork* work : deferredWork_) work->RunMarked();
}

void ZAudioPluginBase::NoteLatencyInForce() {
  const int32_t latency = GetLatencyInForce();
  // Read first: every module runs this each block, and a figure that stayed is the rule; a
  // locked exchange per module would cost more than the comparison.
  if (announcedLatency_.load(std::memory_order_acquire) != latency &&
      announcedLatency_.exchange(latency, std::memory_order_acq_rel) != latency) {
    latencyAnnouncements_.fetch_add(1, std::memory_order_release);
    MarkLatencyStale();
  }
}

void ZAudioPluginBase::MarkLatencyStale() {
  ZAudioPluginBase* top = this;
  for (ZAudioPluginBase* p = this; p != nullptr; p = p->GetParent()) {
    p->latencyStale_.store(true, std::memory_order_release);
    top = p;
  }
  if (top->hostInterface_ != nullptr) top->hostInterface_->RequestLatencyCheck();
}

bool ZAudioPluginBase::RefreshLatency() {
  // Taken before the members are read: a mark made meanwhile stays for the next check.
  if (!latencyStale_.exchange(false, std::memory_order_acq_rel)) return true;
  // A set-up on another thread holds the processing lock while it rewrites what the figure
  // comes from: the plug-in stays marked for the next check.
  const ZTryLockGuard processing(GetProcessingLock(), false);
  if (!processing.Held() || !RecomputeLatency()) {
    latencyStale_.store(true, std::memory_order_release);
    return false;
  }
  const int32_t latency = GetLatencyInForce();
  if (announcedLatency_.exchange(latency, std::memory_order_acq_rel) != latency)
    latencyAnnouncements_.fetch_add(1, std::memory_order_release);
  return true;
}

namespace {
thread_local bool tLatencyRefreshInBlock = false;
}  // namespace

bool ZAudioPluginBase::RefreshesInBlock() noexcept { return tLatencyRefreshInBlock; }

void ZAudioPluginBase::RequestBlockRefresh() noexcept {
  blockRefresh_.store(BlockRefresh::kRequested, std::memory_order_release);
}

ZAudioPluginBase::BlockRefresh ZAudioPluginBase::TakeBlockRefresh() noexcept {
  BlockRefresh found = blockRefresh_.load(std::memory_order_acquire);
  while ((found == BlockRefresh::kCurrent || found == BlockRefresh::kBusy) &&
         !blockRefresh_.compare_exchange_weak(found, BlockRefresh::kIdle,
                                              std::memory_order_acq_rel)) {
  }
  return found;
}

void ZAudioPluginBase::ServeBlockRefresh() noexcept {
  if (blockRefresh_.load(std::memory_order_acquire) != BlockRefresh::kRequested) return;
  tLatencyRefreshInBlock = true;
  bool current = false;
  try {
    current = RefreshLatency();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::ServeBlockRefresh");
  }
  tLatencyRefreshInBlock = false;
  blockRefreshLatency_.store(GetLatencyInForce(), std::memory_order_relaxed);
  BlockRefresh requested = BlockRefresh::kRequested;
  blockRefresh_.compare_exchange_strong(requested,
                                        current ? BlockRefresh::kCurrent : BlockRefresh::kBusy,
                                        std::memory_order_acq_rel);
}

// --- Fingerprint --------------------------------------------------------------------------

ZString ZAudioPluginBase::MakeParameterFingerprint() const {
  if (IsCopy() || hostInterface_ == nullptr) return {};
  ZMD5Stream md5;
  const int32_t visible = std::min(GetHostParameterCount(), GetParameterEntryCount());
  for (int32_t i = 0; i < visible; ++i) {
    const ZByteBuffer bytes = GetHostParameterName(i, true).ToBytes(false);
    md5.Write(bytes.data, bytes.size);
  }
  md5.Finish();
  uint8_t digest[ZMD5Stream::kDigestSize];
  md5.GetDigest(digest);
  ZString text;
  for (uint8_t byte : digest) text.Append(ZString::FromInteger(byte, 16, 2, u'0'));
  return text;
}

void ZAudioPluginBase::UpdateParameterFingerprint(bool force) {
  if (hostInterface_ == nullptr) return;
  const ZString fingerprint = MakeParameterFingerprint();
  if (force || fingerprint.CompareNoCase(0, fingerprint_, 0, 2147483647) != 0) {
    hostInterface_->UpdateParameterNames();
    fingerprint_ = fingerprint;
  }
}
