// ZAudioPlugin: the level and gain signals that dynamics modules pass to their containers.

#include <atomic>

#include "core/ZLockable.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZSignalChannels.h"

namespace {

std::atomic<bool> gMeteringEnabled{true};

}  // namespace

bool ZAudioPlugin::IsMeteringEnabled() noexcept {
  return gMeteringEnabled.load(std::memory_order_relaxed);
}

void ZAudioPlugin::SetMeteringEnabled(bool on) noexcept {
  gMeteringEnabled.store(on, std::memory_order_relaxed);
}

void ZAudioPlugin::SendGainSignals(const float* const* traces, int32_t count, int32_t channels) {
  if (!IsMeteringEnabled()) return;
  if (GainSignalReceivers != nullptr) GainSignalReceivers->Append(traces, channels, count);
  if (Parent != nullptr && (GetPluginFlags() & kRequestsGainSignals) != 0)
    Parent->ReceiveGainSignals(*this, traces, count, channels);
}

void ZAudioPlugin::SendLevelSignals(const float* const* traces, int32_t count, int32_t channels) {
  if (!IsMeteringEnabled() || Parent == nullptr || (GetPluginFlags() & kRequestsLevelSignals) == 0)
    return;
  const ZTryLockGuard editor(GetEditorLock(), true);
  if (editor.Held()) Parent->ReceiveLevelSignals(*this, traces, count, channels);
}
