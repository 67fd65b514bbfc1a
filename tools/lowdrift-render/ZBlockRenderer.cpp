#include "tools/lowdrift-render/ZBlockRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "io/audio/ZSampleBuffer.h"
#include "platform/vst3/Vst3AudioProcessor.h"
#include "tools/lowdrift-render/ZRenderError.h"
#include "tools/lowdrift-render/ZVST3Effect.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

}  // namespace

ZBlockRenderer::ZBlockRenderer(ZVST3Effect& effect, int32_t effectChannels, int32_t blockSize)
    : effect_(effect),
      channels_(effectChannels),
      blockSize_(blockSize),
      inputs_(static_cast<size_t>(effectChannels), std::vector<float>(blockSize)),
      outputs_(static_cast<size_t>(effectChannels), std::vector<float>(blockSize)) {
  for (int32_t c = 0; c < channels_; ++c) {
    inputPointers_.push_back(inputs_[c].data());
    outputPointers_.push_back(outputs_[c].data());
  }
}

void ZBlockRenderer::FillInput(const ZSampleBuffer& input, int64_t start, int32_t count) {
  const int64_t length = input.GetLength();
  const auto audible = static_cast<int32_t>(std::clamp<int64_t>(length - start, 0, count));
  for (int32_t c = 0; c < channels_; ++c) {
    const float* source = input.GetChannel(input.GetChannelCount() == channels_ ? c : 0);
    float* target = inputs_[c].data();
    std::copy_n(source + std::min(start, length), audible, target);
    std::fill(target + audible, target + count, 0.0f);
  }
}

void ZBlockRenderer::StoreOutput(ZSampleBuffer& output, int64_t at, int32_t offset,
                                 int32_t count) const {
  if (output.GetChannelCount() == channels_) {
    for (int32_t c = 0; c < channels_; ++c)
      std::copy_n(outputs_[c].data() + offset, count, output.GetChannel(c) + at);
    return;
  }
  float* target = output.GetChannel(0) + at;
  const float scale = 1.0f / static_cast<float>(channels_);
  for (int32_t i = 0; i < count; ++i) {
    float sum = 0.0f;
    for (int32_t c = 0; c < channels_; ++c) sum += outputs_[c][offset + i];
    target[i] = sum * scale;
  }
}

bool ZBlockRenderer::IsSilent(int32_t count) const {
  for (const std::vector<float>& channel : outputs_) {
    for (int32_t i = 0; i < count; ++i)
      if (std::fabs(channel[i]) >= kSilence) return false;
  }
  return true;
}

ZRenderTiming ZBlockRenderer::Render(const ZSampleBuffer& input, ZSampleBuffer& output,
                                     uint32_t latency, bool withTail,
                                     const std::function<void(double)>& progress) {
  const int64_t length = input.GetLength();
  const uint32_t tail = withTail ? effect_.TailSamples() : 0;
  const bool endless = tail == platform::vst3::kInfiniteTail;
  const int64_t tailFrames =
      endless ? std::llround(kMaxInfiniteTailSeconds * input.GetSampleRate()) : int64_t{tail};
  int64_t outputLength = length + tailFrames;
  if (outputLength > INT32_MAX) ThrowRenderError("The render would be too long.");
  output.Allocate(input.GetChannelCount(), static_cast<int32_t>(outputLength));
  output.SetSampleRate(input.GetSampleRate());
  output.SetBitDepth(input.GetBitDepth());
  output.SetFloatSource(input.IsFloatSource());
  // The output's memory is touched once before the loop, as a bounce prepares its buffers
  // before it starts, so that the loop's time is the processing's and not the page faults'.
  output.Clear();

  ZRenderTiming timing;
  const Clock::time_point began = Clock::now();
  const int64_t total = int64_t{latency} + outputLength;
  for (int64_t start = 0; start < total;) {
    const auto count = static_cast<int32_t>(std::min<int64_t>(blockSize_, total - start));
    FillInput(input, start, count);
    const Clock::time_point before = Clock::now();
    effect_.Process(inputPointers_.data(), outputPointers_.data(), count);
    timing.pluginSeconds += Seconds(Clock::now() - before);
    ++timing.blocks;
    // Output frame start + i belongs to input frame start + i - latency; the frames before the
    // input's first one are dropped.
    const auto skip = static_cast<int32_t>(std::clamp<int64_t>(int64_t{latency} - start, 0, count));
    const int64_t at = start + skip - latency;
    start += count;
    if (skip < count) {
      StoreOutput(output, at, skip, count - skip);
      if (endless && at >= length && IsSilent(count)) {
        outputLength = at + count - skip;
        break;
      }
    }
    progress(static_cast<double>(start) / static_cast<double>(total));
  }
  timing.totalSeconds = Seconds(Clock::now() - began);
  if (outputLength < output.GetLength()) output.SetLength(static_cast<int32_t>(outputLength));
  return timing;
}
