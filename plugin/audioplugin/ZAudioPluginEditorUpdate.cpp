// What the editor's timer asks of a plug-in (ProcessUpdate), the hand-over of the analysis taps
// to the editor's displays, and the forwarding of MIDI with the sub-block offset.

#include <algorithm>
#include <array>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

void ZAudioPlugin::ProcessUpdate() {
  if (HasEditorWindow() &&
      GetRoot()->SharedSettings->EditorOpen.load(std::memory_order_acquire) &&
      ProcessingSampleRate >= 1.0) {
    for (const std::unique_ptr<ZPluginModulationPart>& lfo : LFOList) lfo->ProcessUpdate();
    RefreshAnalysisDisplays();
  }
  constexpr uint8_t both = kEditorRebuild | kEditorRefreshValues;
  if ((EditorDirty.load(std::memory_order_acquire) & kEditorRebuild) != 0) {
    // A rebuild shows the current values too.
    EditorDirty.fetch_and(static_cast<uint8_t>(~both), std::memory_order_acq_rel);
    RebuildEditor();
  }
  if ((EditorDirty.fetch_and(static_cast<uint8_t>(~kEditorRefreshValues),
                             std::memory_order_acq_rel) &
       kEditorRefreshValues) != 0)
    RefreshEditorValues();
}

void ZAudioPlugin::ProcessUpdateIfEditorShown() {
  if (HasEditorWindow() && GetRoot()->SharedSettings->EditorOpen.load(std::memory_order_acquire))
    ProcessUpdate();
}

void ZAudioPlugin::FeedAnalysisTaps() {
  ZAnalysisDisplays* displays = AnalysisDisplays.get();
  if (displays == nullptr || !displays->active.load(std::memory_order_acquire)) return;
  // Why: the GUI thread holds the display lock while it builds or deletes displays; the audio
  // thread must not wait for that, and the taps are simply fed after the next block.
  const ZTryLockGuard lock(displays->displayLock, true);
  if (!lock.Held() || !displays->active.load(std::memory_order_acquire)) return;
  ZAnalysisTapBuffers* taps = SharedSettings->AnalysisTaps.get();
  for (int32_t i = 0; i < ZAnalysisDisplays::kSlotCount; ++i) {
    ZAnalyzerDisplay* analyzer = displays->analyzers[static_cast<size_t>(i)].get();
    ZPitchDisplay* pitch = displays->pitchDisplays[static_cast<size_t>(i)].get();
    if ((analyzer == nullptr && pitch == nullptr) || taps == nullptr) continue;
    ZAnalysisTap& tap = taps->taps[static_cast<size_t>(i)];
    // Only the channels the tap holds, and only the samples each of them holds.
    const int32_t channels = std::min({ActiveChannelCount,
                                       static_cast<int32_t>(tap.channels.size()),
                                       kMaxChannelPointers});
    int32_t count = tap.sampleCount;
    std::array<float*, kMaxChannelPointers> pointers{};
    for (int32_t c = 0; c < channels; ++c) {
      ipp::AlignedArray<float>& buffer = tap.channels[static_cast<size_t>(c)];
      pointers[static_cast<size_t>(c)] = buffer.Data();
      count = std::min(count, buffer.Size());
    }
    if (count > 0 && channels > 0) {
      float* const* table = pointers.data();
      if (analyzer != nullptr) analyzer->ProcessAudio(table, table, table, count, channels);
      if (pitch != nullptr) pitch->ProcessAudio(pointers[0], count);
    }
    tap.sampleCount = 0;
    tap.secondCounter = 0;
  }
}

void ZAudioPlugin::RefreshAnalysisDisplays() {
  ZAnalysisDisplays* displays = AnalysisDisplays.get();
  if (displays == nullptr || !displays->active.load(std::memory_order_acquire)) return;
  // The views are asked after the lock is released: they take their analyser's owner lock,
  // which a set-up holds while it takes this one. Only this thread empties the slots, so what
  // they named stays alive until then.
  std::array<ZAnalyzerDisplay*, ZAnalysisDisplays::kSlotCount> analyzers{};
  std::array<ZPitchDisplay*, ZAnalysisDisplays::kSlotCount> pitches{};
  {
    const ZLockGuard lock(displays->displayLock, true, true);
    if (!displays->active.load(std::memory_order_acquire)) return;
    for (size_t i = 0; i < analyzers.size(); ++i) {
      analyzers[i] = displays->analyzers[i].get();
      pitches[i] = displays->pitchDisplays[i].get();
    }
  }
  for (size_t i = 0; i < analyzers.size(); ++i) {
    if (analyzers[i] != nullptr && analyzers[i]->IsRunning()) analyzers[i]->InvalidateViews();
    if (pitches[i] != nullptr) pitches[i]->Invalidate();
  }
}

void ZAudioPlugin::ForwardMIDIWithOffset(int32_t offset, uint32_t message, double time) {
  if (MIDITarget != nullptr)
    MIDITarget->ForwardMIDIWithOffset(offset + SubBlockPosition, message, time);
}
