#pragma once
// ZBlockRenderer: runs a whole buffer through an effect in host blocks, as an offline bounce
// does. The output is aligned by the latency the effect reports, so that output sample i belongs
// to input sample i: the renderer feeds latency samples of silence after the input and drops
// the first latency samples of output. With a tail it goes on through the effect's tail.
//
// Channels: a file with as many channels as the effect's configured layout passes straight
// through; a mono file into a wider layout is copied to every channel and the outputs are
// averaged back to mono.

#include <cstdint>
#include <functional>
#include <vector>

class ZSampleBuffer;
class ZVST3Effect;

struct ZRenderTiming {
  double totalSeconds = 0.0;   // the whole block loop
  double pluginSeconds = 0.0;  // inside the effect's process calls
  int64_t blocks = 0;
};

class ZBlockRenderer {
 public:
  // Longest tail rendered for an effect that reports an infinite one; the render stops earlier
  // at the first block after the input that is silent.
  static constexpr double kMaxInfiniteTailSeconds = 30.0;
  // Level below which an output block counts as silent (-144 dBFS, below a 24-bit step).
  static constexpr float kSilence = 6.3e-8f;

  // effect is configured for effectChannels and blocks of at most blockSize.
  ZBlockRenderer(ZVST3Effect& effect, int32_t effectChannels, int32_t blockSize);

  // Renders input into output (input's rate, channels and source format; the input's length,
  // plus the tail when asked). progress receives the fraction done after each block.
  ZRenderTiming Render(const ZSampleBuffer& input, ZSampleBuffer& output, uint32_t latency,
                       bool withTail, const std::function<void(double)>& progress);

 private:
  // Fills the effect's input channels for frames [start, start + count) of input.
  void FillInput(const ZSampleBuffer& input, int64_t start, int32_t count);
  // Stores count output frames from offset in the effect's outputs at frame `at` of output.
  void StoreOutput(ZSampleBuffer& output, int64_t at, int32_t offset, int32_t count) const;
  // True when the first count frames of every output channel are below kSilence.
  bool IsSilent(int32_t count) const;

  ZVST3Effect& effect_;
  int32_t channels_;
  int32_t blockSize_;
  std::vector<std::vector<float>> inputs_;
  std::vector<std::vector<float>> outputs_;
  std::vector<float*> inputPointers_;
  std::vector<float*> outputPointers_;
};
