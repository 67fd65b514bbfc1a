// Rendering off the audio thread: the request the audio thread takes aside, the render the
// owner's deferred work does, and the hand-back.

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "modulation/ZSignalGenerator.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"

void ZSignalGenerator::RenderOffAudioThread(ZAudioPluginBase& owner) {
  if (deferredRender_ != nullptr) return;
  request_ = std::make_unique<RenderRequest>();
  deferredRender_ =
      std::make_unique<ZDeferredRedesign>(owner, [this](uint32_t) { return RenderRequested(); });
  deferredRender_->Arm();
}

void ZSignalGenerator::Settle() {
  if (ZAudioThreadScope::Active()) return;
  if (deferredRender_ != nullptr) {
    deferredRender_->RunPending();
    TakeRendered();
  }
  if (IsChanged()) {
    ClearChanged();
    Update();
  }
}

bool ZSignalGenerator::RenderRequested() {
  if (requestState_.load(std::memory_order_acquire) != kRequestTaken) return true;
  RenderRequest& request = *request_;
  {
    // The lock is often the owner's, which its blocks hold: only tried, and asked again at the
    // next tick, so that no block finds it taken for longer than the copy.
    const ZTryLockGuard guard(*lock_, true);
    if (!guard.Held()) return false;
    request.settings.CopyFrom(Settings);
  }
  request.settings.Types = request.types;
  {
    const ZLockGuard render(renderLock_, true, true);
    source_ = &request.settings;
    const bool harmonics = request.settings.Mode == ZSignalGeneratorSettings::kModeHarmonics;
    const bool spectrum = request.spectrumChanged && harmonics;
    request.spectrumBuilt =
        RenderTable(true, request.shape, request.harmonics, spectrum) && spectrum;
    source_ = &Settings;
  }
  requestState_.store(kRequestRendered, std::memory_order_release);
  PostUpdated(true);
  return true;
}

bool ZSignalGenerator::TakeRendered() noexcept {
  if (requestState_.load(std::memory_order_acquire) != kRequestRendered) return false;
  const RenderRequest& request = *request_;
  // The live copy keeps the spectrum the render built, unless a change since asks for another.
  if (request.spectrumBuilt && !spectrumChanged_.load()) {
    LiveHarmonics.Magnitudes = request.harmonics.Magnitudes;
    LiveHarmonics.Phases = request.harmonics.Phases;
  }
  requestState_.store(kRequestFree, std::memory_order_release);
  return true;
}
