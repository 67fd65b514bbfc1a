// Sleep on silence: a plug-in that hears and produces only silence stops processing until
// sound arrives again. [audio thread] unless said otherwise.

#include <algorithm>
#include <atomic>
#include <cmath>

#include "dsp/kernels/ZVecKernelTable.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

std::atomic<bool> gSleepOnSilenceEnabled{true};

// Quieter than this counts as silence.
constexpr float kSilence = 1e-8f;

bool AnySound(float** channels, int32_t buses, int32_t stride, int32_t count, int32_t length) {
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t c = 0; c < count; ++c) {
      const float* channel = channels[bus * stride + c];
      if (channel != nullptr && VecAnyAbove(channel, length, kSilence)) return true;
    }
  }
  return false;
}

}  // namespace

bool ZAudioPlugin::IsSleepOnSilenceEnabled() noexcept {
  return gSleepOnSilenceEnabled.load(std::memory_order_relaxed);
}

void ZAudioPlugin::SetSleepOnSilenceEnabled(bool on) noexcept {
  gSleepOnSilenceEnabled.store(on, std::memory_order_relaxed);
}

bool ZAudioPlugin::SleepOnSilenceApplies() const {
  return IsSleepOnSilenceEnabled() && SleepOnSilence != 0 &&
         (OptionFlagsL & kSleepAllowed) != 0 &&
         ((OptionFlagsL & kModuleMaySleep) != 0 || Parent == nullptr);
}

bool ZAudioPlugin::IsSleeping() const { return SleepOnSilenceApplies() && IsAsleep(); }

void ZAudioPlugin::RestartSilenceCountdown() {
  // The countdown before the asleep state: a block falling asleep meanwhile reads it again after
  // setting the state, so the wake is never lost.
  SleepCountdown.store(static_cast<int32_t>(std::nearbyint(GetSampleRate())) * 2);
  SleepFlags.fetch_and(static_cast<uint8_t>(~kSleepTailStarted));
  SetAsleep(false);
  RaiseProcessingFlags(kSleepStateChanged);
}

bool ZAudioPlugin::CheckSleepOnSilence(float** inputs, float** outputs, int32_t count) {
  const int32_t stride = GetChannelStride();
  const int32_t channels = std::min(ProcessChannelCount, stride);
  if (AnySound(outputs, GetOutputBusCount(), stride, channels, count) ||
      (inputs != nullptr && AnySound(inputs, GetInputBusCount(), stride, channels, count))) {
    RestartSilenceCountdown();
    return false;
  }
  // A wake from another thread (a parameter change) may restart the countdown meanwhile: the
  // block's countdown is written back only over the one it read.
  int32_t seen = SleepCountdown.load();
  int32_t countdown = seen;
  if (countdown > 0) countdown -= count;
  if ((SleepFlags.load() & kSleepTailStarted) == 0 && countdown < 1) {
    SleepFlags.fetch_or(kSleepTailStarted);
    countdown = GetSilenceTail();
  }
  if ((SleepFlags.load() & kSleepTailStarted) != 0 && countdown < 1 && CanSleep())
    countdown = kAsleepCountdown;
  if (!SleepCountdown.compare_exchange_strong(seen, countdown)) {
    SleepFlags.fetch_and(static_cast<uint8_t>(~kSleepTailStarted));
    return false;
  }
  // Asleep is sticky: the marker stays until sound arrives, whatever CanSleep says later.
  if (countdown != kAsleepCountdown) return false;
  if (!IsAsleep()) {
    SetAsleep(true);
    if (SleepCountdown.load() != kAsleepCountdown) {
      SetAsleep(false);
      return false;
    }
    RaiseProcessingFlags(kSleepStateChanged);
  }
  return true;
}

int32_t ZAudioPlugin::WakeFromSleep() {
  int32_t countdown = 0;
  for (ZAudioPlugin* plugin = this; plugin != nullptr; plugin = plugin->Parent) {
    plugin->RestartSilenceCountdown();
    countdown = plugin->SleepCountdown;
  }
  return countdown;
}
