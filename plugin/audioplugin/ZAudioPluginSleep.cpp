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
  SetAsleep(false);
  SetProcessingFlags(GetProcessingFlags() | kSleepStateChanged);
  SleepCountdown = static_cast<int32_t>(std::nearbyint(GetSampleRate())) * 2;
  SleepFlags &= static_cast<uint8_t>(~kSleepTailStarted);
}

bool ZAudioPlugin::CheckSleepOnSilence(float** inputs, float** outputs, int32_t count) {
  const int32_t stride = GetChannelStride();
  const int32_t channels = std::min(ProcessChannelCount, stride);
  if (AnySound(outputs, GetOutputBusCount(), stride, channels, count) ||
      (inputs != nullptr && AnySound(inputs, GetInputBusCount(), stride, channels, count))) {
    RestartSilenceCountdown();
    return false;
  }
  if (SleepCountdown > 0) SleepCountdown -= count;
  if ((SleepFlags & kSleepTailStarted) == 0 && SleepCountdown < 1) {
    SleepFlags |= kSleepTailStarted;
    SleepCountdown = GetSilenceTail();
  }
  if ((SleepFlags & kSleepTailStarted) != 0 && SleepCountdown < 1 && CanSleep())
    SleepCountdown = kAsleepCountdown;
  // Asleep is sticky: the marker stays until sound arrives, whatever CanSleep says later.
  if (SleepCountdown != kAsleepCountdown) return false;
  if (!IsAsleep()) {
    SetAsleep(true);
    SetProcessingFlags(GetProcessingFlags() | kSleepStateChanged);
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
