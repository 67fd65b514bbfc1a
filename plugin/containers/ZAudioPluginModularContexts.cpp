// The modular rack on processing contexts, and its note filter.

#include <algorithm>
#include <array>
#include <cmath>

#include "core/ZException.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "plugin/containers/ZAudioPluginModular.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "plugin/containers/ZModuleSlot.h"

namespace {

void DestroyModularContext(ZContextHeader& header) {
  auto& context = reinterpret_cast<ZHostContext&>(header);
  delete context.PrivateBuffers;
  context.PrivateBuffers = nullptr;
  ZProcessContexts::DestroySubContexts(context);
}

constexpr ZContextOperations kModularContextOperations{&DestroyModularContext,
                                                       &ZProcessContexts::ForwardSubContexts};

using ZChannelTable = std::array<float*, ZAudioPlugin::kMaxChannelPointers>;

// Copies of an entry's pointers: the mapped ones from the container's array, the line buffers
// from buffers when useBuffers, mono lines repeated into the second slot.
void FillContextTable(ZChannelTable& table, const std::vector<float*>& entryPointers,
                      const std::vector<int32_t>& map, const std::vector<int32_t>& lines,
                      const std::vector<int32_t>& halves, float** own, int32_t buses,
                      const ZProcessCall& call, ZLineBuffers& buffers, bool useBuffers) {
  for (int32_t bus = 0; bus < buses; ++bus) {
    const int32_t first = bus * call.Stride;
    for (int32_t c = 0; c < call.Stride; ++c) {
      const size_t slot = static_cast<size_t>(first + c);
      if (map[slot] >= 0)
        table[slot] = own[map[slot]];
      else if (useBuffers && lines[static_cast<size_t>(bus)] >= 0)
        table[slot] = buffers.Cell(lines[static_cast<size_t>(bus)] + c)
                          .Halves[halves[static_cast<size_t>(bus)]]
                          .Data();
      else
        table[slot] = entryPointers[slot];
    }
    if (call.Channels == 1 && call.Stride > 1)
      table[static_cast<size_t>(first + 1)] = table[static_cast<size_t>(first)];
  }
}

}  // namespace

int32_t ZAudioPluginModular::GetModuleCount() const {
  return static_cast<int32_t>(RoutingEntries.size());
}

ZModuleRecord* ZAudioPluginModular::GetModule(int32_t index) const {
  return RoutingEntries[static_cast<size_t>(index)]->Processor;
}

bool ZAudioPluginModular::AcceptsNote(int32_t index, const ZMIDINoteEvent& note) const {
  const Processor& record = *RoutingEntries[static_cast<size_t>(index)]->Processor;
  if (record.MIDIChannel != 0 && note.Channel != record.MIDIChannel - 1) return false;
  if (note.Note < record.NoteMin || note.Note > record.NoteMax) return false;
  if (!(IsSustainDown() ? record.AcceptWhileSustained : record.AcceptWhileReleased)) return false;
  const long velocity = std::lround(note.Velocity * 127.0);
  if (velocity < record.TVelocityOn || velocity > record.TVelocityMax) return false;
  // Switched off (a dormant entry, or one whose routing is not made yet): no note.
  return record.Enabled.IsOn() && !record.Plugin->IsBypassOn();
}

int32_t ZAudioPluginModular::BuildProcessContext(void* buffer) {
  return BuildHostContext(buffer, ZHostContext::kModularOffsets, kModularContextOperations);
}

int32_t ZAudioPluginModular::ProcessModuleDirect(void* a, void* b, float** inputs,
                                                 float** outputs, int32_t count,
                                                 bool privateBuffers) {
  auto& context = *static_cast<ZHostContext*>(b);
  if (context.Serial != RoutingSerial.load(std::memory_order_acquire)) return 3;
  const int32_t channels = ActiveChannelCount;
  const int32_t stride = GetChannelStride();
  ZLineBuffers* buffers = &LineBuffers;
  if (privateBuffers) {
    if (context.PrivateBuffers == nullptr) context.PrivateBuffers = new ZLineBuffers();
    context.PrivateBuffers->Resize(LineCount, std::max(channels, 2), stride,
                                   std::max(HostMaxBlockSize, 1024));
    buffers = context.PrivateBuffers;
  }
  const int32_t inputBuses = GetInputBusCount();
  const int32_t outputBuses = GetOutputBusCount();
  const auto copyBus = [&](int32_t bus) {
    for (int32_t c = 0; c < channels; ++c)
      if (inputs[bus * stride + c] != outputs[bus * stride + c])
        std::copy(inputs[bus * stride + c], inputs[bus * stride + c] + count,
                  outputs[bus * stride + c]);
  };
  if (RoutingEntries.empty()) {
    for (int32_t bus = 0; bus < outputBuses; ++bus) {
      if (bus < std::min(inputBuses, outputBuses))
        copyBus(bus);
      else
        ClearOutputBus(outputs, bus, count);
    }
    return 0;
  }
  if (inputBuses > 0 && !LineInputToOutput.empty() && LineInputToOutput[0] != 0) copyBus(0);
  const ZProcessCall call{this, inputs, outputs, count, channels, stride};
  for (int32_t i = 0; i < static_cast<int32_t>(RoutingEntries.size()); ++i) {
    const ZModuleSlot& entry = *RoutingEntries[static_cast<size_t>(i)];
    if (entry.Processor->ProcessInContext(entry, a, context.SubContext(i), call, *buffers,
                                          privateBuffers) == 3)
      return 3;
  }
  if (LatencyActive)
    for (int32_t bus = 0; bus < outputBuses; ++bus) ClearOutputBus(outputs, bus, count);
  for (const ZOutputSum& sum : OutputSums) {
    const int32_t bus = sum.OutputLine % std::max(outputBuses, 1);
    for (int32_t c = 0; c < channels; ++c)
      VecAddInPlace(outputs[bus * stride + c],
                    buffers->Cell(sum.BufferLine * stride + c).Halves[sum.Half].Data(), count);
  }
  return 0;
}

int32_t ZAudioPluginModular::Processor::ProcessInContext(const ZModuleSlot& entry, void* token,
                                                         ZContextHeader& context,
                                                         const ZProcessCall& call,
                                                         ZLineBuffers& buffers,
                                                         bool useContextBuffers) {
  const bool bypassed = Plugin->IsBypassOn();
  // Switched off, the module passes like one that takes no part.
  const bool on = Enabled.IsOn();
  if (on && bypassed && DWB) return 1;
  const int32_t inputs = std::min(TypeInputCount, static_cast<int32_t>(entry.InputLines.size()));
  const int32_t outputs =
      std::min(TypeOutputCount, static_cast<int32_t>(entry.OutputLines.size()));
  if ((inputs + outputs) * call.Stride > ZAudioPlugin::kMaxChannelPointers) return 3;
  try {
    ZChannelTable in{};
    ZChannelTable out{};
    FillContextTable(in, entry.Inputs, entry.InputMap, entry.InputLines, entry.InputHalves,
                     call.Inputs, inputs, call, buffers, useContextBuffers);
    FillContextTable(out, entry.Outputs, entry.OutputMap, entry.OutputLines, entry.OutputHalves,
                     call.Outputs, outputs, call, buffers, useContextBuffers);
    const auto clear = [&](int32_t from) {
      for (int32_t slot = from * call.Stride; slot < outputs * call.Stride; ++slot)
        if (out[static_cast<size_t>(slot)] != nullptr)
          std::fill(out[static_cast<size_t>(slot)], out[static_cast<size_t>(slot)] + call.Count,
                    0.0f);
    };
    if (context.TakingPart != 0 && !bypassed && on) {
      Plugin->UpdateTransport(Container->GetPluginTransport());
      const int32_t result = Plugin->ProcessChildLocked(
          token, &context, inputs > 0 ? in.data() : nullptr, out.data(), call.Count,
          useContextBuffers);
      if (Mute) clear(0);
      return result;
    }
    if (context.TakingPart != 0) Plugin->UpdateTransport(Container->GetPluginTransport());
    const int32_t passed = Mute ? 0 : std::min(inputs, outputs);
    for (int32_t slot = 0; slot < passed * call.Stride; ++slot) {
      const float* source = in[static_cast<size_t>(slot)];
      float* target = out[static_cast<size_t>(slot)];
      if (source != nullptr && target != nullptr && source != target)
        std::copy(source, source + call.Count, target);
    }
    clear(passed);
    return 0;
  } catch (const ZException&) {
    return 3;
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginModular::Processor::Process plugin"));
    return 3;
  }
}
