#pragma once
// ZBlockRenderer: runs a whole buffer through an effect in host blocks, as an offline bounce
// does. The output is aligned by the latency the effect reports, so that output sample i belongs
// to input sample i: the renderer feeds latency samples of silence after the input and drops
// the first latency samples of output. The latency is read after every block, since a setting
// takes effect (and moves the latency) with the blocks that follow it; the figure in force at
// the end is the one the output is cut by. With a tail it goes on through the effect's tail.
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
  uint32_t latency = 0;  // the effect's latency the output is aligned by
  // The convolution's late results and dropped blocks, when the plug-in reports them.
  bool glitchesReported = false;
  uint64_t lateResults = 0;
  uint64_t droppedBlocks = 0;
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
  ZRenderTiming Render(const ZSampleBuffer& input, ZSampleBuffer& output, bool withTail,
                       const std::function<void(double)>& progress);

 private:
  // Fills the effect's input channels for frames [start, start + count) of input.
  void FillInput(const ZSampleBuffer& input, int64_t start, int32_t count);
  // Appends the first count frames of the effect's outputs to rendered (one vector per output
  // channel; a mono output takes the channels' mean).
  void AppendOutput(std::vector<std::vector<float>>& rendered, int32_t count) const;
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
