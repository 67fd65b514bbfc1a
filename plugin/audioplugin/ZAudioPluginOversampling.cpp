// The oversampled path of a plug-in: each host block is raised to OversamplingFactor times the
// host rate, processed there in sub-blocks, brought back and held to the output ceiling.
// [audio thread] unless marked: ReserveOversampler sizes the filter's states during set-up.

#include <algorithm>
#include <array>

#include "dsp/kernels/ZVecKernelTable.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

// Reserved for when the host did not say how long its blocks get; longer ones still work.
constexpr int32_t kDefaultReservedBlock = 1024;

}  // namespace

void ZAudioPlugin::ReserveOversampler() {
  if (Oversampler == nullptr || OversamplingFactor < 2) return;
  const int32_t block = HostMaxBlockSize > 0 ? HostMaxBlockSize : kDefaultReservedBlock;
  Oversampler->Reserve(std::min(block, kMaxPieceLength));
}

void ZAudioPlugin::ProcessUpsampled(float** inputs, float** outputs, int32_t count) {
  const int32_t stride = GetChannelStride();
  const int32_t inputBuses = inputs == nullptr ? 0 : GetInputBusCount();
  const int32_t outputBuses = GetOutputBusCount();
  const int32_t buses = std::max(inputBuses, outputBuses);
  const int32_t channels = std::min(ProcessChannelCount, stride);
  std::array<float*, kMaxChannelPointers> up{};
  std::array<float*, kMaxChannelPointers> down{};
  ZPluginOversamplingFilter& filter = *Oversampler;
  const int32_t states = filter.GetChannelCount();
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t c = 0; c < channels; ++c) {
      const int32_t state = bus * ProcessChannelCount + c;
      if (state >= states) continue;
      const auto slot = static_cast<size_t>(bus * stride + c);
      if (inputBuses == 0) {
        filter.PrepareSilentChannel(state, count);
      } else {
        filter.Upsample(state, bus < inputBuses ? inputs[slot] : nullptr, count);
        up[slot] = filter.GetInputBuffer(state);
      }
      down[slot] = filter.GetOutputBuffer(state);
    }
  }
  ProcessSubBlocks(inputBuses > 0 ? up.data() : nullptr, down.data(), OversamplingFactor * count);
  for (int32_t bus = 0; bus < outputBuses; ++bus) {
    for (int32_t c = 0; c < channels; ++c) {
      const int32_t state = bus * ProcessChannelCount + c;
      float* out = outputs[bus * stride + c];
      if (state < states && out != nullptr) filter.Downsample(state, out, count);
    }
  }
  ApplyOutputCeiling(outputs, count);
}

void ZAudioPlugin::ApplyOutputCeiling(float** outputs, int32_t count) {
  const double ceiling = GetOutputCeiling();
  if (ceiling < 0.0 || GetOutputBusCount() < 1) return;
  const auto v = static_cast<float>(ceiling);
  const int32_t channels = std::min(ProcessChannelCount, GetChannelStride());
  for (int32_t c = 0; c < channels; ++c) {
    float* out = outputs[c];
    if (out != nullptr) VecClamp(out, out, count, -v, v);
  }
}
