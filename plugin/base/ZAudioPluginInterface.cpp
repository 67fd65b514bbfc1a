#include "plugin/base/ZAudioPluginInterface.h"

#include <algorithm>
#include <cmath>

#include "core/ZAudioThreadScope.h"
#include "core/ZException.h"
#include "core/ZLockable.h"
#include "core/ZModule.h"
#include "core/ZSystemUtilities.h"
#include "platform/FloatingPointMode.h"

namespace {

std::atomic<bool> gestureQuirkHost{false};

// Flush-to-zero and denormals-are-zero for a scope; the host's mode comes back after it.
class ZDenormalGuard {
 public:
  ZDenormalGuard() : saved_(platform::GetFloatingPointControl()) {
    platform::SetFloatingPointControl(saved_ | platform::kDenormalsAreZero |
                                      platform::kFlushToZero);
  }
  ZDenormalGuard(const ZDenormalGuard&) = delete;
  ZDenormalGuard& operator=(const ZDenormalGuard&) = delete;
  ~ZDenormalGuard() { platform::SetFloatingPointControl(saved_); }

 private:
  uint32_t saved_;
};

// The capacity for a block: the count itself below 3, else the next power of two.
size_t ScratchCapacity(int32_t count) {
  if (count < 3) return static_cast<size_t>(count);
  size_t capacity = 1;
  while (capacity < static_cast<size_t>(count)) capacity <<= 1;
  return capacity;
}

}  // namespace

ZAudioPluginInterface::ZAudioPluginInterface() = default;

ZAudioPluginInterface::~ZAudioPluginInterface() {
  // No tick may reach the plug-in while it goes.
  Stop();
  ZModule* module = plugin_ != nullptr ? plugin_->GetModule() : nullptr;
  try {
    if (plugin_ != nullptr) plugin_->Uninitialize();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginInterface::~ZAudioPluginInterface");
  }
  plugin_.reset();
  try {
    if (module != nullptr) ZModuleDecRef(module);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginInterface::~ZAudioPluginInterface");
  }
}

void ZAudioPluginInterface::AttachPlugin(std::unique_ptr<ZAudioPluginBase> plugin,
                                         const ZString& format) {
  plugin_ = std::move(plugin);
  if (ZModule* module = plugin_->GetModule()) module->AddRef();
  plugin_->SetHostInterface(this);
  format_ = format;
  plugin_->SetPluginFormat(&format_);
  try {
    plugin_->Initialize();
  } catch (const ZException& e) {
    ShowWarningBox(e.GetMessage());
  }
  const int32_t channels = plugin_->GetDefaultChannelCount();
  hostInputChannels_ = channels;
  hostOutputChannels_ = channels;
  plugin_->SetChannelCount(channels);
  // Started here, not by the constructor: a tick on the timer thread must find the adapter
  // built and a plug-in attached. It ticks only when asked: an idle instance costs no wake-up.
  StartOnRequest(kTimerPeriodMs);
}

void ZAudioPluginInterface::ReportLatency(int32_t samples) {
  reportedLatency_.store(samples, std::memory_order_relaxed);
  if (samples != 0) latencySet_.store(true, std::memory_order_relaxed);
}

void ZAudioPluginInterface::DetectHost() {
  const ZString bitwig("Bitwig");
  const ZString& name = hostTexts_[0];
  const int32_t n = std::min(name.Length(), 6);
  if (n > 0 && name.CompareNoCase(0, bitwig, 0, n) == 0) gestureQuirkHost.store(true);
}

bool ZAudioPluginInterface::IsGestureQuirkHost() { return gestureQuirkHost.load(); }

bool ZAudioPluginInterface::SetSampleRate(double rate) {
  if (std::fabs(rate - plugin_->GetSampleRate()) < 1e-10) return false;
  plugin_->SetSampleRate(rate);
  return true;
}

bool ZAudioPluginInterface::SetChannelCounts(int32_t inputs, int32_t outputs) {
  if (inputs == hostInputChannels_ && outputs == hostOutputChannels_) return false;
  hostInputChannels_ = inputs;
  hostOutputChannels_ = outputs;
  return true;
}

bool ZAudioPluginInterface::SetOfflineFlag(bool offline) {
  const uint8_t flags = plugin_->GetRunFlags();
  if (((flags & ZAudioPluginBase::kRunOffline) != 0) == offline) return false;
  plugin_->SetRunFlags(offline ? static_cast<uint8_t>(flags | ZAudioPluginBase::kRunOffline)
                               : static_cast<uint8_t>(flags & ~ZAudioPluginBase::kRunOffline));
  return true;
}

void ZAudioPluginInterface::SetOffline(bool offline) {
  if (SetOfflineFlag(offline)) ApplyChannelCount(false);
}

int32_t ZAudioPluginInterface::ComputeReportedLatency() {
  const int32_t latency = plugin_->ComputeLatency();
  plugin_->SetStoredLatency(latency);
  return plugin_->IsLatencyReportingEnabled() ? latency : 0;
}

void ZAudioPluginInterface::ApplyChannelCount(bool onlyIfChanged) {
  int32_t count = std::max(hostInputChannels_, hostOutputChannels_);
  plugin_->AdjustChannelCount(count);
  if (onlyIfChanged && count == plugin_->GetChannelCount()) return;
  plugin_->SetChannelCount(count);
  plugin_->Setup();
  ReportLatency(ComputeReportedLatency());
  plugin_->CancelLatencyCheck();
  RequestLatencyCheck();
}

void ZAudioPluginInterface::TouchAutomation(int32_t index, int32_t mouseEvent) {
  if (mouseEvent == kPress) {
    gestures_.HoldGesture(index);
  } else if (mouseEvent == kRelease) {
    gestures_.EndGesture(index);
  }
}

void ZAudioPluginInterface::OnTimer() {
  gestures_.EndExpiredGestures();
  // Gestures that time out are looked at every period until they end; held ones wait for
  // their release.
  if (gestures_.HasTimedGestures()) RequestTick();
  if (plugin_ != nullptr) plugin_->ApplyPendingHostChanges();
  // Offline the render's thread reads the figures between blocks (ProcessAudio), so that when
  // they change never depends on the clock; the tick only tells the host what it missed.
  if (plugin_ != nullptr && IsRenderingOffline()) {
    if (hostBehind_.exchange(false, std::memory_order_acq_rel)) ReportLatency(GetReportedLatency());
    // A check the render leaves pending is run once it plays in real time again.
    if (latencyCheck_.load(std::memory_order_acquire)) RequestTick();
    return;
  }
  RunLatencyCheck();
}

bool ZAudioPluginInterface::IsRenderingOffline() const {
  return (plugin_->GetRunFlags() & ZAudioPluginBase::kRunOffline) != 0;
}

ZAudioPluginInterface::BlockFigures ZAudioPluginInterface::TakeFiguresFromBlocks(
    int32_t& latency) {
  if (IsRenderingOffline() || ZAudioThreadScope::Active() || !plugin_->IsPlaying())
    return BlockFigures::kNone;
  switch (plugin_->TakeBlockRefresh()) {
    case ZAudioPluginBase::BlockRefresh::kCurrent:
      latency = plugin_->GetBlockRefreshLatency();
      plugin_->SetStoredLatency(latency);
      if (!plugin_->IsLatencyReportingEnabled()) latency = 0;
      return BlockFigures::kRead;
    case ZAudioPluginBase::BlockRefresh::kBusy:
      return BlockFigures::kNone;
    case ZAudioPluginBase::BlockRefresh::kIdle:
      plugin_->RequestBlockRefresh();
      break;
    case ZAudioPluginBase::BlockRefresh::kRequested:
      break;
  }
  RequestLatencyCheck();
  return BlockFigures::kPending;
}

void ZAudioPluginInterface::RunLatencyCheck() {
  if (plugin_ == nullptr || !latencyCheck_.exchange(false, std::memory_order_acq_rel)) return;
  int32_t latency = 0;
  const BlockFigures fromBlocks = TakeFiguresFromBlocks(latency);
  if (fromBlocks == BlockFigures::kPending) return;
  if (fromBlocks == BlockFigures::kNone) {
    // The figures are the blocks' own (a set-up rewrites them): they are read between blocks,
    // and a busy plug-in leaves the check to the next tick.
    const ZTryLockGuard processing(plugin_->GetProcessingLock(), false);
    if (!processing.Held()) {
      RequestLatencyCheck();
      return;
    }
    // A container that was busy keeps its mark; the next check reads it again.
    if (!plugin_->RefreshLatency()) RequestLatencyCheck();
    latency = ComputeReportedLatency();
  }
  // Inside a block the host cannot be told: a report still owed waits for the tick.
  const bool behind =
      !ZAudioThreadScope::Active() && hostBehind_.exchange(false, std::memory_order_acq_rel);
  if (latency == lastTimerLatency_ && !behind) return;
  lastTimerLatency_ = latency;
  ReportLatency(latency);
  plugin_->CancelLatencyCheck();
}

bool ZAudioPluginInterface::DeferLatencyCallToHost() {
  if (!ZAudioThreadScope::Active()) return false;
  hostBehind_.store(true, std::memory_order_release);
  RequestLatencyCheck();
  return true;
}

void ZAudioPluginInterface::GrowScratch(std::vector<float>& scratch, int32_t count) {
  // Grows only; new input samples are zero (resize value-initialises), the output scratch is
  // a discard buffer whose contents never matter.
  if (scratch.size() < static_cast<size_t>(count)) scratch.resize(ScratchCapacity(count));
}

void ZAudioPluginInterface::ReserveScratch(int32_t count) {
  GrowScratch(inputScratch_, count);
  GrowScratch(outputScratch_, count);
}

void ZAudioPluginInterface::MapBuses(float** pointers, int32_t hostChannels, int32_t busCount,
                                     bool isInput, int32_t count) {
  if (hostChannels == 0) return;
  const int32_t n = plugin_->GetChannelCount();
  const int32_t stride = plugin_->GetChannelStride();
  // The scratch is sized at set-up; it grows only for a block longer than the set-up's maximum
  // that also lacks channels, so a host that keeps its buses whole never allocates here.
  const int32_t given = hostChannels > 0 && hostChannels < n ? hostChannels : n;
  bool fills = false;
  for (int32_t bus = 0; bus < busCount && !fills; ++bus) {
    float** slots = pointers + bus * stride;
    fills = given < n || slots[0] == nullptr;
  }
  std::vector<float>& scratch = isInput ? inputScratch_ : outputScratch_;
  if (fills) GrowScratch(scratch, count);
  float* filler = scratch.data();
  for (int32_t bus = 0; bus < busCount; ++bus) {
    float** slots = pointers + bus * stride;
    if (slots[0] == nullptr) {
      std::fill(slots, slots + n, filler);
      continue;
    }
    for (int32_t c = 1; c < given; ++c) {
      if (slots[c] == nullptr) slots[c] = slots[c - 1];
    }
    std::fill(slots + given, slots + n, filler);
    // A mono input feeds both channels of a stereo plug-in.
    if (isInput && hostChannels == 1 && n == 2) slots[1] = slots[0];
  }
}

void ZAudioPluginInterface::ProcessAudio(float** inputs, float** outputs, int32_t count) {
  const ZDenormalGuard denormals;
  try {
    if (outputs[0] == nullptr || plugin_ == nullptr) return;
    ZAudioPluginBase& plugin = *plugin_;
    const int32_t stride = plugin.GetChannelStride();
    if (plugin.GetInputBusCount() > 0) {
      MapBuses(inputs, hostInputChannels_, plugin.GetInputBusCount(), true, count);
    }
    MapBuses(outputs, hostOutputChannels_, plugin.GetOutputBusCount(), false, count);
    // A first sample this large means a broken buffer: the channel is silenced for the block.
    // The buffer is the host's, so the channel reads the silent input scratch instead.
    for (int32_t bus = 0; bus < plugin.GetInputBusCount(); ++bus) {
      for (int32_t c = 0; c < hostInputChannels_ && c < stride; ++c) {
        float*& in = inputs[bus * stride + c];
        if (in != nullptr && count > 0 && std::fabs(in[0]) > ZAudioPluginBase::kSampleLimit) {
          GrowScratch(inputScratch_, count);
          in = inputScratch_.data();
        }
      }
    }
    // Offline, what changed in the last block is in force before this one.
    if (IsRenderingOffline()) RunLatencyCheck();
    const int32_t latency = GetReportedLatency();
    if (latency > 0 && transport_.Position >= 0.0 && transport_.Tempo > 0.0 &&
        plugin.GetSampleRate() > 0.0) {
      transport_.Position -= latency * transport_.Tempo / (60.0 * plugin.GetSampleRate());
      if (transport_.TimeSigNumerator < 1) transport_.TimeSigNumerator = 4;
      transport_.BarStart = transport_.BarStartAt(transport_.Position);
    }
    plugin.ProcessBlock(inputs, outputs, count, transport_);
    if (!IsRenderingOffline()) FollowLatencyInForce();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginInterface::ProcessAudio");
  }
}

void ZAudioPluginInterface::FollowLatencyInForce() {
  // Outside a host block's scope a report would call the host from this thread.
  if (!ZAudioThreadScope::Active() || !plugin_->IsLatencyStale()) return;
  // The figure the block passed up; the switch is read where no set-up rewrites it.
  const ZTryLockGuard processing(plugin_->GetProcessingLock(), false);
  if (!processing.Held()) return;
  const int32_t inForce =
      plugin_->IsLatencyReportingEnabled() ? plugin_->GetAnnouncedLatency() : 0;
  if (inForce != GetReportedLatency()) ReportLatency(inForce);
}
