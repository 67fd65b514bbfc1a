// The bypass of a plug-in (immediate, or a 50 ms crossfade with the dry signal delayed by the
// latency), the pass-through of the channels the plug-in does not process, and the fixed
// output limiter. [audio thread] unless marked: the set-up sizes every list and record, so
// nothing here allocates.

#include <algorithm>
#include <array>
#include <cstring>

#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

// Zeroes channels first .. last - 1 of the output buses from bus on.
void ZeroChannels(float** outputs, int32_t fromBus, int32_t buses, int32_t stride, int32_t first,
                  int32_t last, int32_t count) {
  for (int32_t bus = fromBus; bus < buses; ++bus) {
    for (int32_t c = first; c < last; ++c) {
      float* out = outputs[bus * stride + c];
      if (out != nullptr) std::memset(out, 0, static_cast<size_t>(count) * sizeof(float));
    }
  }
}

}  // namespace

void ZAudioPlugin::SetupLimiter() {
  LimiterOn = Limiter != 0;
  if (LimiterOn) OutputLimiter.Setup(ProcessChannelCount, GetSampleRate());
}

void ZAudioPlugin::TrackBypass() {
  BypassFade.SetSampleRate(GetSampleRate());
  BypassFade.Track(IsBypassOn());
  if (SmartBypass == 0) BypassFade.Settle();
}

bool ZAudioPlugin::BypassSkipsProcessing() const {
  if (!BypassFade.IsBypassed()) return false;
  return SmartBypass == 0 || (LatencyCompensation.dry.count == 0 && BypassFade.IsSettled());
}

void ZAudioPlugin::PassThroughUnprocessedChannels(float** inputs, float** outputs, int32_t count) {
  const int32_t stride = GetChannelStride();
  const int32_t first = std::min(ProcessChannelCount, stride);
  const int32_t last = std::min(GetChannelCount(), stride);
  if (last <= first) return;
  const int32_t inputBuses = inputs == nullptr ? 0 : GetInputBusCount();
  const int32_t buses = std::min(inputBuses, GetOutputBusCount());
  size_t line = 0;
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t c = first; c < last; ++c, ++line) {
      const float* in = inputs[bus * stride + c];
      float* out = outputs[bus * stride + c];
      if (out == nullptr) continue;
      if (in == nullptr)
        std::memset(out, 0, static_cast<size_t>(count) * sizeof(float));
      else if (line < PassThroughDelays.size())
        PassThroughDelays[line]->Process(in, out, count);
      else if (in != out)
        std::memcpy(out, in, static_cast<size_t>(count) * sizeof(float));
    }
  }
  ZeroChannels(outputs, inputBuses, GetOutputBusCount(), stride, first, last, count);
}

void ZAudioPlugin::ApplyBypass(float** inputs, float** outputs, int32_t count, bool delayed) {
  const int32_t stride = GetChannelStride();
  const int32_t inputBuses = inputs == nullptr ? 0 : GetInputBusCount();
  const int32_t buses = std::min(inputBuses, GetOutputBusCount());
  const int32_t channels = std::min(ProcessChannelCount, stride);
  const bool throughDelays = delayed && !DryDelays.empty() &&
                             DryDelays.size() >= static_cast<size_t>(buses * ProcessChannelCount);
  std::array<const float*, kMaxChannelPointers> dry{};
  std::array<float*, kMaxChannelPointers> out{};
  std::array<ZDelayLine*, kMaxChannelPointers> lines{};
  int32_t used = 0;
  for (int32_t bus = 0; bus < GetOutputBusCount(); ++bus) {
    for (int32_t c = 0; c < channels; ++c) {
      const int32_t slot = bus * stride + c;
      if (slot >= kMaxChannelPointers) break;
      // An output bus without an input bus fades to silence (a null dry channel).
      const bool hasInput = bus < buses;
      if (outputs[slot] == nullptr || (hasInput && inputs[slot] == nullptr)) continue;
      dry[static_cast<size_t>(used)] = hasInput ? inputs[slot] : nullptr;
      out[static_cast<size_t>(used)] = outputs[slot];
      if (throughDelays && hasInput)
        lines[static_cast<size_t>(used)] =
            DryDelays[static_cast<size_t>(bus * ProcessChannelCount + c)].get();
      ++used;
    }
  }
  BypassFade.Apply(dry.data(), out.data(), used, count, throughDelays ? lines.data() : nullptr);
  if ((FeatureFlagsA & kSendsModuleSignal) != 0) {
    // The block processing keeps no work buffers of its own here, so the array is empty.
    ReceiveModuleSignal(this, nullptr, count, std::min(ModuleSignalChannels, ActiveChannelCount));
  }
}

void ZAudioPlugin::FinishBypass(float** inputs, float** outputs, int32_t count) {
  if (BypassFade.IsBypassed() || !BypassFade.IsSettled()) {
    ApplyBypass(inputs, outputs, count, true);
    return;
  }
  if (DryDelays.empty() || inputs == nullptr) return;
  const int32_t stride = GetChannelStride();
  const int32_t buses = std::min(GetInputBusCount(), GetOutputBusCount());
  const int32_t channels = std::min(ProcessChannelCount, stride);
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t c = 0; c < channels; ++c) {
      const size_t line = static_cast<size_t>(bus * ProcessChannelCount + c);
      const float* in = inputs[bus * stride + c];
      if (in != nullptr && line < DryDelays.size()) DryDelays[line]->Write(in, count);
    }
  }
}
