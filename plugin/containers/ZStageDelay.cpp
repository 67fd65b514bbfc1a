#include "plugin/containers/ZStageDelay.h"

#include <algorithm>
#include <utility>

#include "plugin/containers/ZModuleSlot.h"

void ZStageDelay::SetLine(int32_t line, int32_t delay, std::vector<float*> channels,
                          int32_t inputBus) {
  if (line >= LineCount()) lines_.resize(static_cast<size_t>(line) + 1);
  Line& entry = lines_[static_cast<size_t>(line)];
  entry.Delay = delay;
  entry.InputBus = inputBus;
  entry.Channels = std::move(channels);
  entry.Rings.resize(entry.Channels.size());
  for (DelayLine& ring : entry.Rings) {
    ring.Delay = std::max(delay, 1);
    ring.Ring.Reserve(ring.Delay);
    std::fill(ring.Ring.Data(), ring.Ring.Data() + ring.Delay, 0.0f);
    ring.Position = 0;
  }
}

void ZStageDelay::Process(const ZProcessCall& call) {
  for (Line& line : lines_) {
    if (line.Delay <= 0 || line.Channels.empty()) continue;
    const int32_t channels = std::min(call.Channels, static_cast<int32_t>(line.Channels.size()));
    for (int32_t c = 0; c < channels; ++c) {
      float* samples = line.Channels[static_cast<size_t>(c)];
      if (samples == nullptr) continue;
      if (line.InputBus >= 0) {
        const float* input = call.Inputs[line.InputBus * call.Stride + c];
        if (input != nullptr)
          std::copy(input, input + call.Count, samples);
        else
          std::fill(samples, samples + call.Count, 0.0f);
      }
      DelayLine& ring = line.Rings[static_cast<size_t>(c)];
      float* history = ring.Ring.Data();
      for (int32_t i = 0; i < call.Count; ++i) {
        const float delayed = history[ring.Position];
        history[ring.Position] = samples[i];
        samples[i] = delayed;
        if (++ring.Position == ring.Delay) ring.Position = 0;
      }
    }
  }
}
