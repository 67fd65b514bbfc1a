#include "plugin/containers/ZAudioPluginModularProcessor.h"

#include <algorithm>

#include <cstdlib>

#include "core/ZAudioThreadScope.h"

namespace {

// count entries of value.
template <class T>
void Fill(ZArray<T, 6>& array, int32_t count, T value) {
  array.SetCount(count);
  for (T& entry : array) entry = value;
}

constexpr uint64_t LineBit(int32_t line) { return uint64_t{1} << line; }

}  // namespace

ZAudioPluginModular::Processor::Processor(ZAudioPluginModular& container,
                                          const ZModuleTypeEntry& type, const ZString& id)
    : ZModuleRecord(container, type, id),
      Container(&container),
      TypeInputCount(type.InputCount),
      TypeOutputCount(type.OutputCount),
      InputCount(type.InputCount),
      OutputCount(std::abs(type.OutputCount)),
      EnableMIDIInput(type.DefaultMIDIInput) {
  const int32_t lines = container.LineCount;
  Fill<int32_t>(InputIndex, lines, -1);
  Fill<uint8_t>(InputSteal, lines, 0);
  Fill<int32_t>(OutputIndex, lines, -1);
  Enabled.OnChange.AddListener(&container, &ZAudioPluginModular::OnModuleEnabledChanged);
  ZParameter::SetupEx(Bank, nullptr, ZString("Bank"), ZString(), ZString(), 0);
  Bank.OnChange.AddListener(this, &Processor::OnBankParameterChanged);
  SyncBanks(true);
  if (type.InputCount == 0)
    Plugin->SetBusConfiguration(Plugin->GetChannelStride(), 0, Plugin->GetOutputBusCount());
  Plugin->LatencyChanged.AddListener(this, &Processor::OnModuleLatencyChanged);
  Plugin->LatencyChanged.AddListener(&container.LatencyChanged, &ZEvent<ZPluginEvent>::Forward);
}

void ZAudioPluginModular::Processor::OnModuleLatencyChanged(ZPluginEvent* /*event*/) {
  LatencyMoves.store(true, std::memory_order_relaxed);
  // A record the routing does not run yet gets the room with the routing that first runs it.
  if (LatencyRoom.load(std::memory_order_relaxed) || !Routed.load(std::memory_order_relaxed))
    return;
  // Routed now where the locks allow: a new routing starts every delay line silent, so one put
  // off lands mid-play at a moment the clock picks. A change the timer thread made came with a
  // tick already: routed in the same tick, the rack takes it from the next block on. A rack
  // busy in a block now is routed at the timer's next tick (offline before the next block),
  // never waited for; a routing under way reads the mark after the set-up it runs.
  if (ZAudioThreadScope::Active()) return;
  if (!Container->TryUpdateRouting()) Container->RequestRouting();
}

ZAudioPluginModular::Processor::~Processor() {
  // The module outlives this part of the record, and its timers may still announce a latency
  // (the base record's destructor winds them down).
  Plugin->LatencyChanged.DetachListener(this);
}

void ZAudioPluginModular::Processor::RegisterHostParameters(ZAudioPluginWithFX& plugin,
                                                            const ZString& prefix) {
  ZModuleRecord::RegisterHostParameters(plugin, prefix);
  plugin.AddParameter(&Enabled, prefix);
  plugin.AddParameter(&Bank, prefix);
}

bool ZAudioPluginModular::Processor::IsActive() const {
  return Enabled.IsOn() && !Plugin->MIDIOnly;
}

void ZAudioPluginModular::Processor::OnModuleChanged(ZPluginEvent* event) {
  ZModuleRecord::OnModuleChanged(event);
  Container->SetupGUI();
}

void ZAudioPluginModular::Processor::ApplyLineRouting(int32_t line) {
  const int32_t lines = Container->LineCount;
  MaskOut = 0;
  if (TypeEntry->InputCount < 0) {
    InputCount = 0;
    for (int32_t j = 0; j < lines; ++j) {
      if ((MaskIn & LineBit(j)) == 0) continue;
      InputIndex[InputCount] = j;
      InputSteal[InputCount] = (MaskInSteal & LineBit(j)) != 0 ? 1 : 0;
      ++InputCount;
    }
    Plugin->SetBusConfiguration(Plugin->GetChannelStride(), InputCount,
                                Plugin->GetOutputBusCount());
  } else {
    MaskIn = 0;
    MaskInSteal = 0;
    // The arrays hold one entry a line; a count beyond them has no line to name.
    const int32_t inputs = std::min(InputCount, InputIndex.Count());
    for (int32_t k = 0; k < inputs; ++k) {
      const int32_t source = InputLine(k, line);
      MaskIn |= LineBit(source);
      if (InputSteal[k] != 0) MaskInSteal |= LineBit(source);
    }
  }
  int32_t current = line;
  const int32_t outputs = std::min(OutputCount, OutputIndex.Count());
  for (int32_t k = 0; k < outputs; ++k) {
    OutputIndex[k] = current;
    MaskOut |= LineBit(current);
    if (++current == lines) current = 0;
  }
  Plugin->SetBusConfiguration(Plugin->GetChannelStride(), Plugin->GetInputBusCount(),
                              OutputCount);
}

int32_t ZAudioPluginModular::Processor::InputLine(int32_t k, int32_t line) const {
  int32_t source = InputIndex[k];
  // A two-input type's second input at -1 reads what the first reads.
  if (k == 1 && TypeEntry->InputCount == 2 && source == -1) source = InputIndex[0];
  // Why the upper bound: a stored index past the grid names no line.
  return source < 0 || source >= Container->LineCount ? line : source;
}

void ZAudioPluginModular::Processor::ApplyMIDIFilter() {
  if (!EnableMIDIInput) {
    Plugin->SetEnabled(false);
    return;
  }
  const int32_t channel = std::clamp(MIDIChannel, 0, 16);
  Plugin->SetChannelMask(channel == 0 ? 0xFFFFFFFFu : uint32_t{1} << (channel - 1));
  Plugin->SetNoteRange(static_cast<int8_t>(std::clamp(NoteMin, 0, 127)),
                       static_cast<int8_t>(std::clamp(NoteMax, 0, 127)));
  Plugin->SetEnabled(true);
}
