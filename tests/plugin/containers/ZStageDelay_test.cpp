// A stage's latency compensation: every line leaves the stage its delay later.

#include "plugin/containers/ZStageDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "plugin/containers/ZModuleSlot.h"

namespace {

enum class StageSource { kInPlace, kInputBus, kMissingInput };

// Delays shorter than, equal to and longer than the blocks, which are cut at odd places, so that
// runs through the ring wrap inside a block, at its end and across blocks.
TEST(ZStageDelay, EveryLineLeavesItsDelayLaterWhereverTheRingWraps) {
  constexpr int32_t kSamples = 1500;
  constexpr int32_t kChannels = 2;
  for (const StageSource source :
       {StageSource::kInPlace, StageSource::kInputBus, StageSource::kMissingInput}) {
    for (const int32_t delay : {1, 3, 31, 700}) {
      for (const int32_t block : {1, 31, 512}) {
        SCOPED_TRACE(testing::Message() << "source " << static_cast<int>(source) << ", delay "
                                        << delay << ", block " << block);
        std::vector<float> signal[kChannels], line[kChannels], out[kChannels];
        std::vector<float*> channels;
        for (int32_t c = 0; c < kChannels; ++c) {
          signal[c].resize(kSamples);
          for (int32_t i = 0; i < kSamples; ++i) signal[c][i] = 1.0f + i + 0.5f * c;
          line[c].assign(block, -1.0f);
          channels.push_back(line[c].data());
        }
        ZStageDelay stage;
        stage.AddMember(nullptr, delay);
        stage.SetLine(0, -1, channels, source == StageSource::kInPlace ? -1 : 0, delay + 5, false);
        for (int32_t start = 0; start < kSamples; start += block) {
          const int32_t n = std::min(block, kSamples - start);
          float* inputs[kChannels] = {};
          for (int32_t c = 0; c < kChannels; ++c) {
            const float* piece = signal[c].data() + start;
            if (source == StageSource::kInputBus) inputs[c] = signal[c].data() + start;
            if (source == StageSource::kInPlace) std::copy(piece, piece + n, line[c].begin());
          }
          const ZProcessCall call{nullptr, inputs, nullptr, n, kChannels, kChannels};
          stage.Process(call);
          for (int32_t c = 0; c < kChannels; ++c)
            out[c].insert(out[c].end(), line[c].begin(), line[c].begin() + n);
        }
        for (int32_t c = 0; c < kChannels; ++c) {
          for (int32_t i = 0; i < kSamples; ++i) {
            const bool silent = i < delay || source == StageSource::kMissingInput;
            ASSERT_EQ(out[c][i], silent ? 0.0f : signal[c][i - delay])
                << "channel " << c << ", sample " << i;
          }
        }
      }
    }
  }
}

}  // namespace
