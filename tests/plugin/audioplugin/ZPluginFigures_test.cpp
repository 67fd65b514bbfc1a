#include "plugin/audioplugin/ZPluginFigures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugin/audioplugin/ZOversamplingChoices.h"
#include "plugin/audioplugin/ZPluginSharedContext.h"
#include "plugin/audioplugin/ZRateSync.h"

namespace {

TEST(ZOversamplingChoices, IndexesMapToFactorsAndBack) {
  const int32_t factors[] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 32, 64, 128, 256, 512, 1024};
  for (int32_t i = 0; i < detail::kOversamplingChoiceCount; ++i) {
    EXPECT_EQ(detail::OversamplingFactorOfIndex(i), factors[i]) << i;
    EXPECT_EQ(detail::OversamplingIndexOfFactor(factors[i]), i) << i;
    EXPECT_EQ(std::to_string(factors[i]) + "x", detail::kOversamplingChoiceNames[i]);
  }
  EXPECT_EQ(detail::OversamplingFactorOfIndex(-3), 1);
  EXPECT_EQ(detail::OversamplingFactorOfIndex(99), 1024);
}

TEST(ZOversamplingChoices, AFactorBetweenEntriesSelectsTheNextLargerOne) {
  const struct {
    int32_t factor, index;
  } cases[] = {{-5, 0},  {0, 0},    {1, 0},    {9, 8},    {12, 8},   {17, 9},    {33, 10},
               {65, 11}, {129, 12}, {257, 13}, {300, 13}, {513, 14}, {1024, 14}, {1025, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(detail::OversamplingIndexOfFactor(c.factor), c.index) << c.factor;
}

TEST(ZPluginFigures, LatencyIsTruncatedToTheHostRateBeforeTheFilterIsAdded) {
  EXPECT_EQ(detail::TotalLatency(1000, 4, 12), 262);
  EXPECT_EQ(detail::TotalLatency(7, 2, 0), 3);
  EXPECT_EQ(detail::TotalLatency(7, 2, 5), 8);
  // Without oversampling the filter does not count.
  EXPECT_EQ(detail::TotalLatency(100, 1, 12), 100);
  EXPECT_EQ(detail::BaseOversamplingLatency(4, 13), 26);
  EXPECT_EQ(detail::BaseOversamplingLatency(3, 5), 7);
}

TEST(ZPluginFigures, TailSizes) {
  EXPECT_EQ(detail::TailSize(-1, 4, 100), -1);
  EXPECT_EQ(detail::TailSize(300, 1, 100), 300);
  EXPECT_EQ(detail::TailSize(0, 4, 1024), 1024);
  EXPECT_EQ(detail::TailSize(301, 2, 16), 166);
}

TEST(ZPluginFigures, InternalBlockSizeIsCappedForWideChannelCounts) {
  const struct {
    int32_t host, channels, expected;
  } cases[] = {{4096, 8, 512},  {4096, 2, 4096}, {0, 2, 1},       {1, 64, 1},     {4096, 15, 512},
               {4096, 16, 256}, {4096, 31, 256}, {4096, 32, 128}, {100, 64, 100}, {-7, 8, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(detail::InternalBlockSize(c.host, c.channels), c.expected)
        << c.host << " " << c.channels;
}

TEST(ZRateSync, TheFirstDifferentRateClaimsAndLaterCallersAdoptIt) {
  ZRateSyncRecord record;
  double d = 0;
  double phase = 0.25, rate = 0.01;
  EXPECT_TRUE(detail::ClaimOrAdoptRate(record, phase, rate, 100, d));
  EXPECT_TRUE(record.claimed);
  EXPECT_EQ(record.counter, 1);
  EXPECT_DOUBLE_EQ(record.rate, 0.01);
  EXPECT_DOUBLE_EQ(record.endPhase, 0.25);  // 100 * 0.01 + 0.25 wraps to 0.25

  double phase2 = 0.9, rate2 = 0.02;
  EXPECT_FALSE(detail::ClaimOrAdoptRate(record, phase2, rate2, 100, d));
  EXPECT_NEAR(d, 0.01, 1e-15);
  EXPECT_DOUBLE_EQ(rate2, 0.01);
  EXPECT_DOUBLE_EQ(phase2, 0.25);
  EXPECT_EQ(record.counter, 2);
}

TEST(ZRateSync, AnEqualRateAdoptsWithoutClaiming) {
  ZRateSyncRecord record;
  record.rate = 0.5;
  double d = 1;
  double phase = 0.1, rate = 0.5;
  EXPECT_FALSE(detail::ClaimOrAdoptRate(record, phase, rate, 3, d));
  EXPECT_LT(d, detail::kRateSyncTolerance);
  EXPECT_FALSE(record.claimed);
  // The first caller of the record sets the phase the others adopt.
  EXPECT_DOUBLE_EQ(record.phase, 0.1);
  EXPECT_DOUBLE_EQ(record.endPhase, 0.6);
  EXPECT_EQ(record.counter, 1);
}

TEST(ZPluginSharedContext, TheDefaultRecordHoldsEqualTemperament) {
  const ZPluginSharedContext& context = ZPluginSharedContext::Default();
  EXPECT_EQ(context.owner, nullptr);
  EXPECT_EQ(context.controlStep, 16);
  EXPECT_DOUBLE_EQ(context.noteFrequency[69], 440.0);
  EXPECT_DOUBLE_EQ(context.noteFrequency[81], 880.0);
  EXPECT_NEAR(context.noteFrequency[60], 261.6255653005986, 1e-9);
  EXPECT_NEAR(context.noteFrequency[0], 8.175798915643707, 1e-12);
}

}  // namespace

namespace {

struct ShapeCase {
  const char* name;
  detail::LatencyCompensationInput in;
  detail::DelayListShape passThrough, bypass, audition, dry;
};

TEST(ZPluginFigures, LatencyCompensationListsFollowTheLatenciesAndChannelMode) {
  using In = detail::LatencyCompensationInput;
  const ShapeCase cases[] = {
      {"no latency", In{0, 0, 1, 1, 2, 2, 2, 0, 2, true}, {}, {}, {}, {}},
      {"stereo with latency", In{40, 10, 1, 1, 2, 2, 2, 0, 2, false}, {0, 10}, {}, {}, {2, 10}},
      {"host gives more channels",
       In{40, 10, 2, 1, 6, 2, 2, 0, 2, true},
       {4, 10},
       {},
       {4, 40},
       {2, 10}},
      {"mono mode", In{40, 10, 1, 1, 2, 2, 1, 3, 2, false}, {0, 10}, {1, 40}, {}, {2, 10}},
      {"mono mode, two buses", In{40, 10, 2, 2, 2, 2, 1, 3, 2, false}, {0, 10}, {2, 40}, {},
       {4, 10}},
      {"surround mode, one channel left",
       In{40, 10, 1, 1, 6, 6, 1, 11, 1, false},
       {0, 10},
       {6, 40},
       {},
       {6, 10}},
      {"reduced surround mode",
       In{40, 10, 1, 2, 6, 6, 4, 11, 4, false},
       {0, 10},
       {12, 40},
       {},
       {6, 10}},
      {"surround mode, all channels on",
       In{40, 10, 1, 1, 6, 6, 4, 11, 6, false},
       {0, 10},
       {},
       {},
       {6, 10}},
      {"no input bus", In{40, 10, 0, 1, 2, 2, 1, 0, 2, false}, {0, 10}, {}, {}, {0, 10}},
      {"own latency below one host sample",
       In{1, 0, 1, 1, 2, 2, 2, 0, 2, true},
       {},
       {},
       {2, 1},
       {}},
  };
  const auto same = [](const detail::DelayListShape& a, const detail::DelayListShape& b) {
    return a.count == b.count && (a.count == 0 || a.length == b.length);
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const detail::LatencyCompensationShape shape = detail::ShapeLatencyCompensation(c.in);
    EXPECT_TRUE(same(shape.passThrough, c.passThrough));
    EXPECT_TRUE(same(shape.bypass, c.bypass));
    EXPECT_TRUE(same(shape.audition, c.audition));
    EXPECT_TRUE(same(shape.dry, c.dry));
  }
}

}  // namespace
