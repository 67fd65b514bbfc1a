#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "io/audio/ZSampleBuffer.h"

namespace {

// A buffer of the given channels, each channel a list of samples (all of one length).
void Load(ZSampleBuffer& buffer, const std::vector<std::vector<float>>& channels) {
  buffer.Allocate(static_cast<int32_t>(channels.size()),
                  channels.empty() ? 0 : static_cast<int32_t>(channels[0].size()));
  for (size_t c = 0; c < channels.size(); ++c) {
    std::copy(channels[c].begin(), channels[c].end(), buffer.GetChannel(static_cast<int32_t>(c)));
  }
}

std::vector<float> Channel(const ZSampleBuffer& buffer, int32_t c) {
  return {buffer.GetChannel(c), buffer.GetChannel(c) + buffer.GetLength()};
}

TEST(ZSampleBufferLevels, NormalizeScalesTheMeasuredPeakToTheLevel) {
  ZSampleBuffer buffer;
  Load(buffer, {{0.1f, 0.25f}, {-0.5f, 0.2f}});
  buffer.ComputePeak();
  EXPECT_EQ(buffer.GetPeak(), 0.5f);
  buffer.Normalize(1.0f);
  EXPECT_THAT(Channel(buffer, 1), testing::ElementsAre(-1.0f, 0.4f));
  EXPECT_EQ(buffer.GetPeak(), 0.5f);  // the stored peak is not updated
  buffer.ComputePeak();
  EXPECT_EQ(buffer.GetPeak(), 1.0f);
}

TEST(ZSampleBufferLevels, SilenceAndEmptinessLeaveThePeakAlone) {
  ZSampleBuffer silent;
  Load(silent, {{0.0f, 0.0f, 0.0f}});
  silent.ComputePeak();
  EXPECT_EQ(silent.GetPeak(), 0.0f);
  silent.Normalize(1.0f);
  EXPECT_THAT(Channel(silent, 0), testing::Each(0.0f));

  ZSampleBuffer empty;
  empty.SetPeak(0.75f);
  empty.ComputePeak();
  EXPECT_EQ(empty.GetPeak(), 0.75f);
}

TEST(ZSampleBufferLevels, ApplyGainLimitsTheRangeToTheBuffer) {
  struct Case {
    float gain;
    int32_t first, last;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {2.0f, -10, std::numeric_limits<int32_t>::max(), {2, 2, 2, 2}},
      {1.0000000001f, 0, 3, {1, 1, 1, 1}},
      {2.0f, 1, 2, {1, 2, 2, 1}},
      {2.0f, 2, 1, {1, 1, 2, 1}},   // last before first: one sample
      {2.0f, 9, 20, {1, 1, 1, 2}},  // first past the end: the last sample
  };
  for (const Case& c : cases) {
    ZSampleBuffer buffer;
    Load(buffer, {{1, 1, 1, 1}, {1, 1, 1, 1}});
    buffer.ApplyGain(c.gain, c.first, c.last);
    EXPECT_EQ(Channel(buffer, 0), c.expected) << c.first << ".." << c.last;
    EXPECT_EQ(Channel(buffer, 1), c.expected) << c.first << ".." << c.last;
  }
}

TEST(ZSampleBufferLevels, TrimStartCutsUpToTheEarliestLoudSample) {
  ZSampleBuffer buffer;
  std::vector<float> a(300, 0.001f), b(300, 0.0f);
  a[200] = 0.5f;
  b[100] = -0.02f;
  b[101] = 7.0f;
  Load(buffer, {a, b});
  buffer.TrimStart(0.01f);
  ASSERT_EQ(buffer.GetLength(), 200);
  EXPECT_EQ(buffer.GetChannel(0)[100], 0.5f);
  EXPECT_EQ(buffer.GetChannel(1)[0], -0.02f);
  EXPECT_EQ(buffer.GetChannel(1)[1], 7.0f);
  EXPECT_EQ(buffer.GetChannel(1)[200], 0.0f);  // the guard after the new end

  buffer.TrimStart(0.01f);  // loud at 0 already: nothing
  EXPECT_EQ(buffer.GetLength(), 200);
  buffer.TrimStart(100.0f);  // nothing loud: emptied
  EXPECT_EQ(buffer.GetLength(), 0);
}

TEST(ZSampleBufferLevels, TrimEndKeepsOneSampleAfterTheLastLoudOne) {
  ZSampleBuffer buffer;
  std::vector<float> a(1000, 0.0f), b(1000, 0.0f);
  a[499] = 0.5f;
  b[300] = 1.0f;
  Load(buffer, {a, b});
  buffer.TrimEnd(1e-4f);
  EXPECT_EQ(buffer.GetLength(), 501);
  EXPECT_EQ(buffer.GetChannel(0)[499], 0.5f);
  EXPECT_EQ(buffer.GetChannel(0)[500], 0.0f);
}

TEST(ZSampleBufferLevels, TrimEndGrowsByAZeroWhenTheLastSampleIsLoud) {
  ZSampleBuffer buffer;
  Load(buffer, {{0.0f, 0.0f, 1.0f}});
  buffer.TrimEnd(0.5f);
  EXPECT_THAT(Channel(buffer, 0), testing::ElementsAre(0.0f, 0.0f, 1.0f, 0.0f));
  EXPECT_EQ(buffer.GetChannel(0)[4], 0.0f);

  ZSampleBuffer quiet;  // sample 0 is never tested
  Load(quiet, {{9.0f, 0.0f, 0.0f, 0.0f}});
  quiet.TrimEnd(0.5f);
  EXPECT_THAT(Channel(quiet, 0), testing::ElementsAre(9.0f, 0.0f));
}

}  // namespace
