// The audio path of a modular rack for one block: every routing entry in order, then the lines
// mixed into the outputs. Every decision was taken by the routing; nothing here allocates.

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "plugin/containers/ZAudioPluginModular.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "plugin/containers/ZModuleSlot.h"

namespace {

// Refreshes the pointers of pointers that map names in the container's array own.
void RefreshMappedPointers(std::vector<float*>& pointers, const std::vector<int32_t>& map,
                           float** own, int32_t buses, const ZProcessCall& call) {
  for (int32_t bus = 0; bus < buses; ++bus) {
    const int32_t first = bus * call.Stride;
    if (map[static_cast<size_t>(first)] >= 0) {
      for (int32_t c = 0; c < call.Stride; ++c)
        pointers[static_cast<size_t>(first + c)] = own[map[static_cast<size_t>(first + c)]];
    }
    if (call.Channels == 1 && call.Stride > 1)
      pointers[static_cast<size_t>(first + 1)] = pointers[static_cast<size_t>(first)];
  }
}

// An entry's mapped pointers for the block: the side it reads (count buses, from the
// container's inputs) and its outputs (outputs buses).
void RefreshEntryPointers(std::vector<float*>& reads, const std::vector<int32_t>& map,
                          bool mapped, int32_t count, ZModuleSlot& entry, int32_t outputs,
                          const ZProcessCall& call) {
  const bool mono = call.Channels == 1 && call.Stride > 1;
  if (mapped || mono) RefreshMappedPointers(reads, map, call.Inputs, count, call);
  if (entry.OutputsMapped || mono)
    RefreshMappedPointers(entry.Outputs, entry.OutputMap, call.Outputs, outputs, call);
}

}  // namespace

void ZAudioPluginModular::ClearOutputBus(float** outputs, int32_t bus, int32_t count) const {
  const int32_t stride = GetChannelStride();
  for (int32_t c = 0; c < stride; ++c) {
    float* channel = outputs[bus * stride + c];
    if (channel != nullptr) std::fill(channel, channel + count, 0.0f);
  }
}

void ZAudioPluginModular::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (RoutingOrderOpen()) InstallPreparedRouting();
  const int32_t stride = GetChannelStride();
  const int32_t channels = ActiveChannelCount;
  const int32_t inputBuses = GetInputBusCount();
  const int32_t outputBuses = GetOutputBusCount();
  const auto copyBus = [&](int32_t bus) {
    for (int32_t c = 0; c < stride; ++c) {
      const float* in = inputs[bus * stride + c];
      float* out = outputs[bus * stride + c];
      if (in != nullptr && out != nullptr && in != out) std::copy(in, in + count, out);
    }
  };
  if (Modules.empty()) {
    for (int32_t bus = 0; bus < outputBuses; ++bus) {
      if (bus < inputBuses)
        copyBus(bus);
      else
        ClearOutputBus(outputs, bus, count);
    }
    return;
  }
  for (int32_t bus = 0; bus < outputBuses; ++bus) {
    const bool reached = bus < static_cast<int32_t>(OutputBusReached.size()) &&
                         OutputBusReached[static_cast<size_t>(bus)] != 0;
    if (!reached) ClearOutputBus(outputs, bus, count);
  }
  if (!LineInputToOutput.empty() && LineInputToOutput[0] != 0 && inputBuses > 0) {
    copyBus(0);
  } else if (RoutingEntries.empty()) {
    for (int32_t bus = 0; bus < outputBuses; ++bus) ClearOutputBus(outputs, bus, count);
    return;
  }
  const ZProcessCall call{this, inputs, outputs, count, channels, stride};
  StageRetuned = false;
  for (const std::unique_ptr<ZModuleSlot>& entry : RoutingEntries)
    entry->Processor->Process(*entry, call);
  if (StageRetuned) {
    // The block already has the new delays: the figure changes with it.
    int32_t total = 0;
    for (const std::unique_ptr<ZModuleSlot>& entry : RoutingEntries)
      if (entry->StageDelay != nullptr) total += entry->StageDelay->Maximum();
    Latency.store(total, std::memory_order_relaxed);
    RetuneLatencyCompensation();
  }
  if (LatencyActive)
    for (int32_t bus = 0; bus < outputBuses; ++bus) ClearOutputBus(outputs, bus, count);
  for (const ZOutputSum& sum : OutputSums) {
    const int32_t bus = sum.OutputLine % std::max(outputBuses, 1);
    for (int32_t c = 0; c < channels; ++c) {
      float* out = outputs[bus * stride + c];
      const float* line = LineBuffers.Cell(sum.BufferLine * stride + c).Halves[sum.Half].Data();
      if (out != nullptr && line != nullptr) VecAddInPlace(out, line, count);
    }
  }
  HandFeedsToTaps();
}

void ZAudioPluginModular::HandFeedsToTaps() noexcept {
  // Only the rack that owns the feeds hands them on, once its whole tree wrote the block; with
  // no display shown they are only emptied.
  ZAnalysisTapBuffers* taps = SharedSettings->AnalysisTaps.get();
  if (ownFeeds_ == nullptr || AudioFeeds != ownFeeds_.get() || taps == nullptr) return;
  const ZAnalysisDisplays* displays = GetRoot()->AnalysisDisplays.get();
  const bool shown = displays != nullptr && displays->active.load(std::memory_order_acquire);
  for (size_t i = 0; i < ownFeeds_->size(); ++i) {
    ZAudioFeed& feed = (*ownFeeds_)[i];
    if (feed.Length() == 0) continue;
    if (shown)
      feed.HandOver(taps->taps[i]);
    else
      feed.Empty();
  }
}

void ZAudioPluginModular::ProcessUpdate() {
  try {
    ZAudioPluginModuleHost::ProcessUpdate();
    // An order a block made comes in force at a block's start, not whenever this runs.
    if (RoutingPending.load(std::memory_order_relaxed) && !RoutingOrderOpen())
      RebuildRoutingLocked();
    for (int32_t i = 0; i < static_cast<int32_t>(Modules.size()); ++i) {
      auto& record = static_cast<Processor&>(RecordAt(i));
      if (record.BankPending.exchange(false, std::memory_order_relaxed)) record.LoadCurrentBank();
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginModular::ProcessUpdate"));
  }
}

void ZAudioPluginModular::Processor::Process(ZModuleSlot& entry, const ZProcessCall& call) {
  // The switch is heard in the block that brings it; the routing it ordered follows at a
  // block's start. Until then a module switched off leaves its lines as its empty cell would.
  if (!Enabled.IsOn()) {
    PassCarried(entry, call);
  } else if (!RunModule(entry, call)) {
    return;
  }
  if (entry.StageDelay != nullptr) {
    Container->RetuneStage(entry);
    entry.StageDelay->Process(call);
  }
}

void ZAudioPluginModular::Processor::PassCarried(ZModuleSlot& entry,
                                                 const ZProcessCall& call) const {
  const int32_t outputs =
      std::min(TypeOutputCount, static_cast<int32_t>(entry.OutputLines.size()));
  RefreshEntryPointers(entry.Carried, entry.CarriedMap, entry.CarriedMapped, outputs, entry,
                       outputs, call);
  for (int32_t o = 0; o < outputs; ++o) {
    for (int32_t c = 0; c < call.Channels; ++c) {
      const auto slot = static_cast<size_t>(o * call.Stride + c);
      float* target = entry.Outputs[slot];
      const float* source = entry.Carried[slot];
      if (target == nullptr || target == source) continue;
      if (source != nullptr)
        std::copy(source, source + call.Count, target);
      else
        std::fill(target, target + call.Count, 0.0f);
    }
  }
}

bool ZAudioPluginModular::Processor::RunModule(ZModuleSlot& entry, const ZProcessCall& call) {
  const bool bypassed = Plugin->IsBypassOn();
  if (bypassed && DWB) return false;
  const int32_t inputs = std::min(TypeInputCount, static_cast<int32_t>(entry.InputLines.size()));
  const int32_t outputs =
      std::min(TypeOutputCount, static_cast<int32_t>(entry.OutputLines.size()));
  const bool mono = call.Channels == 1 && call.Stride > 1;
  RefreshEntryPointers(entry.Inputs, entry.InputMap, entry.InputsMapped, inputs, entry, outputs,
                       call);
  // A stereo module writing a mono output: its second channel goes to scratch and is dropped.
  if (mono && Plugin->GetChannelCount() >= 2) {
    float* scratch = Container->monoScratch_.data();
    for (int32_t o = 0; o < outputs; ++o)
      if (entry.OutputMap[static_cast<size_t>(o * call.Stride)] >= 0)
        entry.Outputs[static_cast<size_t>(o * call.Stride + 1)] = scratch;
  }
  float** in = inputs > 0 ? entry.Inputs.data() : nullptr;
  float** out = entry.Outputs.data();
  try {
    if (!bypassed && in != nullptr) MeasureInput(in, call.Count, call.Channels);
    Plugin->ProcessBlock(in, out, call.Count, Container->GetPluginTransport());
    if (Mute) {
      for (int32_t slot = 0; slot < outputs * call.Stride; ++slot)
        if (out[slot] != nullptr) std::fill(out[slot], out[slot] + call.Count, 0.0f);
    }
    if (!bypassed) MeasureOutput(out, call.Count, call.Channels, Mute);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginModular::Processor::Process plugin"));
  }
  ZAudioFeeds* feeds = Container->AudioFeeds;
  if (feeds != nullptr && FeedbackChannel >= 0 && FeedbackChannel < ZAudioFeed::kSlotCount &&
      outputs > 0) {
    ZAudioFeed& feed = (*feeds)[static_cast<size_t>(FeedbackChannel)];
    const bool replace = feed.Prepare(call.Count, call.Channels);
    const int32_t length = std::min(call.Count, feed.Length());
    const float gain = static_cast<float>(FeedbackGain);
    for (int32_t c = 0; c < feed.ChannelCount(); ++c) {
      const float* source = out[c];
      float* target = feed.Channel(c);
      if (source == nullptr) continue;
      if (replace)
        std::transform(source, source + length, target, [gain](float x) { return gain * x; });
      else
        VecAddScaled(target, source, length, gain);
    }
  }
  return true;
}

void ZAudioPluginModular::RetuneStage(ZModuleSlot& entry) {
  ZStageDelay& delay = *entry.StageDelay;
  switch (delay.Retune()) {
    case ZStageDelay::Retuning::kUnchanged:
      return;
    case ZStageDelay::Retuning::kTooShort:
      // The stage keeps its delays until a routing gives it the room (off this thread).
      if (!RoutingPending.load(std::memory_order_relaxed)) RequestRouting();
      return;
    case ZStageDelay::Retuning::kRetuned:
      StageRetuned = true;
      for (const std::unique_ptr<ZModuleSlot>& member : RoutingEntries)
        if (member->Stage == &delay)
          member->Processor->ModuleLatency = delay.MemberLatency(member->StageMember);
      return;
  }
}

int32_t ZAudioPluginModular::LatencyRoom() const {
  // A second, the longest look-ahead the modules offer, at the rate the figures count in.
  return static_cast<int32_t>(std::lround(std::max(GetSampleRate(), 1.0))) + 1;
}
