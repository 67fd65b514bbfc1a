// Rendering off the audio thread: the request the audio thread takes aside, the render the
// owner's deferred work does, and the hand-back.

#include <utility>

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
  if (deferredRender_ != nullptr &&
      requestState_.load(std::memory_order_acquire) != kRequestFree) {
    deferredRender_->RunPending();
    // Tried: the set-up may hold the lock already, and then it is its own.
    const ZTryLockGuard guard(*lock_, true);
    if (guard.Held()) TakeRendered();
  }
  if (IsChanged()) {
    ClearChanged();
    Update();
  }
}

bool ZSignalGenerator::RenderRequested() {
  if (requestState_.load(std::memory_order_acquire) != kRequestTaken) return true;
  RenderRequest& request = *request_;
  if (request.settings == nullptr) request.settings = std::make_unique<ZSignalGeneratorSettings>();
  ZSignalGeneratorSettings& settings = *request.settings;
  {
    // The lock is often the owner's, which its blocks hold: only tried, and asked again at the
    // next tick, so that no block finds it taken for longer than the copy.
    const ZTryLockGuard guard(*lock_, true);
    if (!guard.Held()) return false;
    settings.CopyFrom(Settings);
    // A copy is not bound to parameters, but the render must read the points they moved.
    const std::pair<ZEnvelope*, const ZEnvelope*> envelopes[] = {
        {&settings.CustomShape, &Settings.CustomShape},
        {&settings.Transform, &Settings.Transform},
        {&settings.AmplitudeTransform, &Settings.AmplitudeTransform}};
    for (const auto& [copy, original] : envelopes)
      copy->SetFlags(static_cast<uint8_t>(
          copy->GetFlags() | (original->GetFlags() & ZEnvelope::kBoundToParameters)));
  }
  settings.Types = request.types;
  {
    const ZLockGuard render(renderLock_, true, true);
    source_ = &settings;
    const bool harmonics = settings.Mode == ZSignalGeneratorSettings::kModeHarmonics;
    const bool spectrum = request.spectrumChanged && harmonics;
    request.spectrumBuilt =
        RenderTable(true, request.shape, request.harmonics, spectrum) && spectrum;
    source_ = &Settings;
  }
  requestState_.store(kRequestRendered, std::memory_order_release);
  PostUpdated(true);
  return true;
}

bool ZSignalGenerator::HandOverChange() noexcept {
  const int32_t state = requestState_.load(std::memory_order_acquire);
  if (state == kRequestTaken || (state == kRequestFree && !changed_.load())) return false;
  try {
    // The live copy is read and written under the lock, which another thread may hold while it
    // writes the copy: the next block looks again.
    const ZTryLockGuard guard(*lock_, true);
    if (!guard.Held()) return false;
    const bool fresh = TakeRendered();
    // One render at a time: a change made while one is under way waits for a later look.
    if (changed_.exchange(false)) {
      RenderRequest& request = *request_;
      request.shape = LiveShape;
      request.harmonics = LiveHarmonics;
      request.types = Settings.Types;
      request.spectrumChanged = spectrumChanged_.exchange(false);
      requestState_.store(kRequestTaken, std::memory_order_release);
      deferredRender_->Defer();
    }
    return fresh;
  } catch (...) {
    return false;
  }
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
