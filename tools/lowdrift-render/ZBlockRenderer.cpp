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

void ZBlockRenderer::AppendOutput(std::vector<std::vector<float>>& rendered,
                                  int32_t count) const {
  if (rendered.size() == static_cast<size_t>(channels_)) {
    for (int32_t c = 0; c < channels_; ++c)
      rendered[c].insert(rendered[c].end(), outputs_[c].begin(), outputs_[c].begin() + count);
    return;
  }
  const float scale = 1.0f / static_cast<float>(channels_);
  for (int32_t i = 0; i < count; ++i) {
    float sum = 0.0f;
    for (int32_t c = 0; c < channels_; ++c) sum += outputs_[c][i];
    rendered[0].push_back(sum * scale);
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
                                     bool withTail, const std::function<void(double)>& progress) {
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
  // The memory is touched once before the loop, as a bounce prepares its buffers before it
  // starts, so that the loop's time is the processing's and not the page faults'.
  output.Clear();
  std::vector<std::vector<float>> rendered(static_cast<size_t>(output.GetChannelCount()));
  for (std::vector<float>& channel : rendered)
    channel.reserve(static_cast<size_t>(outputLength + effect_.LatencySamples() + blockSize_));

  ZRenderTiming timing;
  const Clock::time_point began = Clock::now();
  int64_t start = 0;
  for (uint32_t latency = effect_.LatencySamples(); start < int64_t{latency} + outputLength;
       latency = effect_.LatencySamples()) {
    const auto count =
        static_cast<int32_t>(std::min<int64_t>(blockSize_, int64_t{latency} + outputLength - start));
    FillInput(input, start, count);
    const Clock::time_point before = Clock::now();
    effect_.Process(inputPointers_.data(), outputPointers_.data(), count);
    timing.pluginSeconds += Seconds(Clock::now() - before);
    ++timing.blocks;
    AppendOutput(rendered, count);
    // Output frame start + i belongs to input frame start + i - latency.
    const int64_t at = start - latency;
    start += count;
    if (endless && at >= length && IsSilent(count)) {
      outputLength = at + count;
      break;
    }
    progress(static_cast<double>(start) / static_cast<double>(int64_t{latency} + outputLength));
  }
  timing.totalSeconds = Seconds(Clock::now() - began);
  timing.latency = effect_.LatencySamples();
  if (outputLength < output.GetLength()) output.SetLength(static_cast<int32_t>(outputLength));
  // The frames before the input's first one are dropped.
  for (size_t c = 0; c < rendered.size(); ++c) {
    const auto from = std::min(rendered[c].size(), static_cast<size_t>(timing.latency));
    const auto n = std::min(rendered[c].size() - from, static_cast<size_t>(output.GetLength()));
    std::copy_n(rendered[c].begin() + static_cast<std::ptrdiff_t>(from), n,
                output.GetChannel(static_cast<int32_t>(c)));
  }
  return timing;
}
