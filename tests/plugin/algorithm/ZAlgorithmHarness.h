#pragma once
// Runs an algorithm text the way its host module does: parse, create and prepare one state, then
// every block channel by channel, in place, with block-constant control signals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "plugin/algorithm/ZAlgorithmNode.h"
#include "plugin/algorithm/ZAlgorithmParser.h"

class ZAlgorithmHarness {
 public:
  explicit ZAlgorithmHarness(const char* text, int32_t channels = 1, double rate = 48000.0,
                             int32_t updateInterval = 32)
      : root_(ZAlgorithmParser::Parse(ZString::FromCString(text), channels)) {
    context_.channels = channels;
    context_.SetSampleRate(rate);
    context_.updateInterval = updateInterval;
    context_.maxBlockLength = 512;
    Prepare();
  }

  // A new state prepared for the context as it stands (after a change to it).
  void Prepare() {
    if (!root_) return;
    state_ = root_->CreateState(context_);
    root_->PrepareState(context_, *state_);
  }

  // The control signals, one value per block unless set per sample with SetSignalC.
  float f = 1000.0f, q = 0.5f, c = 0.0f, d = 1.0f;
  // Per-sample values of c (shift 0); empty: the block value above.
  std::vector<float> cPerSample;

  ZAlgorithmNode* Root() const { return root_.get(); }
  ZAlgorithmNodeState* State() const { return state_.get(); }
  ZAlgorithmContext& Context() { return context_; }

  // The channels' samples through the block path, in blocks of blockLength.
  void RunBlocks(std::vector<std::vector<float>>& channels, int32_t blockLength) {
    Run(channels, blockLength, false);
  }
  // The same through ProcessSample, each sample with its index inside its block.
  void RunSamples(std::vector<std::vector<float>>& channels, int32_t blockLength) {
    Run(channels, blockLength, true);
  }
  // One channel, block path.
  std::vector<float> Blocks(std::vector<float> samples, int32_t blockLength = 512) {
    std::vector<std::vector<float>> channels{std::move(samples)};
    RunBlocks(channels, blockLength);
    return channels[0];
  }
  std::vector<float> Samples(std::vector<float> samples, int32_t blockLength = 512) {
    std::vector<std::vector<float>> channels{std::move(samples)};
    RunSamples(channels, blockLength);
    return channels[0];
  }

 private:
  void Run(std::vector<std::vector<float>>& channels, int32_t blockLength, bool bySample) {
    ASSERT_TRUE(root_);
    const auto length = static_cast<int32_t>(channels[0].size());
    for (int32_t start = 0; start < length; start += blockLength) {
      const int32_t count = std::min(blockLength, length - start);
      ZAlgorithmChannel channel;
      channel.f = {&f, 31};
      channel.q = {&q, 31};
      channel.c = cPerSample.empty() ? ZAlgorithmSignal{&c, 31}
                                     : ZAlgorithmSignal{cPerSample.data() + start, 0};
      channel.d = {&d, 31};
      for (int32_t k = 0; k < static_cast<int32_t>(channels.size()); ++k) {
        channel.channel = k;
        float* data = channels[k].data() + start;
        if (bySample) {
          for (int32_t i = 0; i < count; ++i) {
            data[i] = root_->ProcessSample(context_, *state_, channel, i, data[i]);
          }
        } else {
          root_->ProcessBlock(context_, *state_, channel, data, data, count);
        }
      }
      context_.time += count * context_.samplePeriod;
    }
  }

  ZAlgorithmContext context_;
  std::unique_ptr<ZAlgorithmNode> root_;
  std::unique_ptr<ZAlgorithmNodeState> state_;
};

// The message of the ZException that parsing the text throws, or "" when it parses.
inline std::string ZAlgorithmParseError(const char* text, int32_t channels = 1) {
  try {
    ZAlgorithmParser::Parse(ZString::FromCString(text), channels);
  } catch (const ZException& e) {
    return e.GetMessage().ToUtf8();
  }
  return {};
}

inline std::vector<float> ZAlgorithmImpulse(int32_t length, float amplitude = 1.0f) {
  std::vector<float> samples(static_cast<size_t>(length), 0.0f);
  samples[0] = amplitude;
  return samples;
}
