#include "views/graph/ZGraphScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string Text(const ZGraphScaleTick& tick) { return tick.label.GetText().ToUtf8(); }

// The tick labelled text; fails the test when there is none.
const ZGraphScaleTick& Find(const ZGraphScale& scale, const std::string& text) {
  for (const auto& tick : scale.Ticks)
    if (Text(*tick) == text) return *tick;
  ADD_FAILURE() << "no tick " << text;
  return *scale.Ticks.front();
}

TEST(ZGraphScale, TickDivisionsOfMajorPeriods) {
  struct Case {
    int32_t period, p1, p2, p3;
  };
  const Case cases[] = {{9, 1, 1, 1},     {10, 2, 1, 1},   {11, 11, 11, 11}, {12, 2, 1, 1},
                        {15, 3, 1, 1},    {16, 2, 1, 1},   {20, 5, 1, 1},    {25, 5, 1, 1},
                        {50, 10, 2, 1},   {60, 20, 5, 1},  {72, 12, 2, 1},   {100, 20, 5, 1},
                        {180, 60, 10, 2}, {200, 40, 8, 1}, {360, 72, 12, 2}, {1000, 200, 40, 8},
                        {0, 1, 1, 1},     {-20, 1, 1, 1}};
  for (const Case& c : cases) {
    const ZGraphScale::Divisions d = ZGraphScale::GetTickDivisions(c.period);
    EXPECT_EQ(d.p1, c.p1) << c.period;
    EXPECT_EQ(d.p2, c.p2) << c.period;
    EXPECT_EQ(d.p3, c.p3) << c.period;
  }
}

TEST(ZGraphScale, PercentTicksCarryThreeLevels) {
  ZGraphScale scale;
  scale.BuildPercentTicks(0, 100, 20);
  ASSERT_EQ(scale.Ticks.size(), 101u);
  EXPECT_EQ(Text(*scale.Ticks.front()), "0%");
  EXPECT_EQ(Text(*scale.Ticks.back()), "100%");
  for (int32_t d = 0; d <= 100; ++d) {
    const ZGraphScaleTick& tick = *scale.Ticks[static_cast<size_t>(d)];
    EXPECT_EQ(tick.level, d % 20 == 0 ? 0 : d % 5 == 0 ? 1 : 2) << d;
    EXPECT_DOUBLE_EQ(tick.position, d / 100.0);
    EXPECT_EQ(tick.label.Get().TextFlags, ZGraphScale::kLabelFlags);
  }

  // Negative values are levelled by their signed remainders.
  scale.BuildPercentTicks(-100, 100, 50);
  ASSERT_EQ(scale.Ticks.size(), 201u);
  const std::pair<const char*, int> levels[] = {
      {"-50%", 0}, {"50%", 0}, {"-40%", 1}, {"-38%", 2}, {"-37%", 3}, {"-100%", 0}};
  for (const auto& [label, level] : levels) EXPECT_EQ(Find(scale, label).level, level) << label;
  EXPECT_DOUBLE_EQ(Find(scale, "0%").position, 0.5);

  scale.BuildPercentTicks(10, 10, 20);
  EXPECT_TRUE(scale.Ticks.empty());
}

TEST(ZGraphScale, IntegerAndStepTicks) {
  ZGraphScale scale;
  scale.BuildIntegerTicks(1, 10, 10);
  ASSERT_EQ(scale.Ticks.size(), 10u);
  EXPECT_EQ(Text(*scale.Ticks[0]), "1");
  EXPECT_DOUBLE_EQ(scale.Ticks[9]->position, 1.0);
  EXPECT_EQ(scale.Ticks[1]->level, 1);  // 2 is a multiple of p1 = 2
  EXPECT_EQ(scale.Ticks[2]->level, 2);  // 3: only a multiple of p2 = 1

  scale.BuildStepTicks(1, 5, 1);
  ASSERT_EQ(scale.Ticks.size(), 5u);
  const char* labels[] = {"1", "2", "3", "4", ""};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Text(*scale.Ticks[i]), labels[i]);
    EXPECT_DOUBLE_EQ(scale.Ticks[i]->position, static_cast<double>(i) * 0.25);
  }
  EXPECT_EQ(scale.Ticks.back()->level, 0);

  scale.BuildStepTicks(5, 1, 1);  // reversed: only the closing tick
  ASSERT_EQ(scale.Ticks.size(), 1u);
  EXPECT_DOUBLE_EQ(scale.Ticks[0]->position, 1.0);
}

TEST(ZGraphScale, LinearTicksWithUnit) {
  const ZGraphScale gain(-24, 24, 6, ZString("dB"));
  ASSERT_EQ(gain.Ticks.size(), 49u);
  for (int32_t k = 0; k <= 48; ++k) {
    const ZGraphScaleTick& tick = *gain.Ticks[static_cast<size_t>(k)];
    const int32_t db = k - 24;
    EXPECT_EQ(Text(tick), std::to_string(db) + " dB");
    EXPECT_DOUBLE_EQ(tick.position, k / 48.0);
    EXPECT_EQ(tick.level, db % 6 == 0 ? 0 : 1) << db;
  }

  ZGraphScale scale;
  scale.BuildLinearTicks(-25.4, 24.4, 6, ZString("dB"));
  EXPECT_EQ(Text(*scale.Ticks.front()), "-24 dB");
  EXPECT_EQ(Text(*scale.Ticks.back()), "24 dB");
  EXPECT_NEAR(scale.Ticks.front()->position, 1.4 / 49.8, 1e-12);

  scale.BuildLinearTicks(-25.4, 24.6, 6, ZString());
  EXPECT_EQ(Text(*scale.Ticks.front()), "-24");
  EXPECT_EQ(Text(*scale.Ticks.back()), "25");
  EXPECT_GT(scale.Ticks.back()->position, 1.0);

  scale.BuildLinearTicks(-5, 5, 2, ZString());
  EXPECT_EQ(Text(*scale.Ticks.front()), "-4");

  const double empty[][2] = {{3, 3}, {4, 3}, {NAN, 3}, {0, INFINITY}};
  for (const auto& range : empty) {
    scale.BuildLinearTicks(range[0], range[1], 6, ZString("dB"));
    EXPECT_TRUE(scale.Ticks.empty()) << range[0] << " " << range[1];
  }
}

TEST(ZGraphScale, TimeTicks) {
  ZGraphScale scale;
  scale.BuildTimeTicks(0, 2, 0.1);
  ASSERT_EQ(scale.Ticks.size(), 2001u);
  EXPECT_EQ(Text(*scale.Ticks.front()), "0 s");
  EXPECT_EQ(Text(*scale.Ticks[100]), "100ms");
  EXPECT_EQ(scale.Ticks[100]->level, 0);
  EXPECT_EQ(scale.Ticks[20]->level, 1);
  EXPECT_EQ(scale.Ticks[5]->level, 2);
  EXPECT_EQ(scale.Ticks[1]->level, 3);
  EXPECT_EQ(Text(*scale.Ticks[1000]), "1 s");
  EXPECT_DOUBLE_EQ(scale.Ticks[1000]->position, 0.5);
  EXPECT_EQ(Text(*scale.Ticks.back()), "2 s");

  // 30 ms steps: whole milliseconds, one tick per ms, level 1 every 6 ms.
  scale.BuildTimeTicks(0, 0.25, 0.03);
  ASSERT_EQ(scale.Ticks.size(), 251u);
  EXPECT_EQ(scale.Ticks[30]->level, 0);
  EXPECT_EQ(scale.Ticks[6]->level, 1);
  EXPECT_EQ(scale.Ticks[7]->level, 2);

  // Not whole milliseconds: one major tick per step.
  scale.BuildTimeTicks(0, 1, 0.0333);
  ASSERT_EQ(scale.Ticks.size(), 31u);
  for (const auto& tick : scale.Ticks) EXPECT_EQ(tick->level, 0);
  EXPECT_EQ(Text(*scale.Ticks[1]), "33ms");
  EXPECT_EQ(Text(*scale.Ticks[30]), "999ms");

  // A display end beyond the data moves position 1 out; 20 s turns milliseconds off.
  scale.BuildTimeTicks(0, 1, 0.5, 2);
  EXPECT_DOUBLE_EQ(Find(scale, "1 s").position, 0.5);
  scale.BuildTimeTicks(0, 20, 1);
  EXPECT_EQ(Text(*scale.Ticks[1]), "0,008");
  EXPECT_EQ(Text(*scale.Ticks[1500]), "12 s");

  const double empty[][3] = {{1, 1, 0.1}, {0, 1, 0}, {0, 1, -0.1}, {0, NAN, 0.1}};
  for (const auto& c : empty) {
    scale.BuildTimeTicks(c[0], c[1], c[2]);
    EXPECT_TRUE(scale.Ticks.empty()) << c[0] << " " << c[1] << " " << c[2];
  }
}

TEST(ZGraphScale, BuildsStopAtTheTickBoundKeepingMajors) {
  ZGraphScale scale;
  // Ten minutes at 0.1 s majors would be 600,001 one-millisecond ticks.
  scale.BuildTimeTicks(0, 600, 0.1);
  ASSERT_LE(static_cast<int64_t>(scale.Ticks.size()), ZGraphScale::kMaxTicks);
  EXPECT_EQ(scale.Ticks.size(), 30001u);  // the 20 ms level
  EXPECT_EQ(Text(*scale.Ticks.back()), "600 s");
  EXPECT_DOUBLE_EQ(scale.Ticks.back()->position, 1.0);

  scale.BuildIntegerTicks(0, 2000000000, 1000);
  ASSERT_EQ(static_cast<int64_t>(scale.Ticks.size()), ZGraphScale::kMaxTicks);
  for (const auto& tick : scale.Ticks) ASSERT_EQ(tick->level, 0);

  // The other time path never steps beyond the bound either.
  scale.BuildTimeTicks(0, 1000, 0.0001234);
  EXPECT_EQ(static_cast<int64_t>(scale.Ticks.size()), ZGraphScale::kMaxTicks);
}

TEST(ZGraphScale, FrequencyScaleRows) {
  const ZFrequencyScale scale(20, 20000);
  ASSERT_EQ(scale.Ticks.size(), 57u);
  EXPECT_EQ(Text(*scale.Ticks.front()), "20");
  EXPECT_DOUBLE_EQ(scale.Ticks.front()->position, 0.0);
  EXPECT_EQ(Text(*scale.Ticks.back()), "20k");
  EXPECT_DOUBLE_EQ(scale.Ticks.back()->position, 1.0);
  EXPECT_NEAR(Find(scale, "1k").position, std::log(50.0) / std::log(1000.0), 1e-12);
  const std::pair<const char*, int> levels[] = {
      {"50", 0}, {"30", 1}, {"25", 2}, {"950", 2}, {"1.5k", 2}, {"10k", 0}, {"12k", 2}};
  for (const auto& [label, level] : levels) EXPECT_EQ(Find(scale, label).level, level) << label;

  const ZFrequencyScale full(1, 20000);
  ASSERT_EQ(full.Ticks.size(), 77u);
  const char* head[] = {"1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5", "5.5", "6", "6.5"};
  for (size_t i = 0; i < std::size(head); ++i) EXPECT_EQ(Text(*full.Ticks[i]), head[i]);
  EXPECT_TRUE(ZFrequencyScale(30000, 40000).Ticks.empty());
  EXPECT_TRUE(ZFrequencyScale(0, 20000).Ticks.empty());
}

TEST(ZGraphScale, DecibelScales) {
  const ZSqrtDecibelScale root(0);
  ASSERT_EQ(root.Ticks.size(), 122u);
  EXPECT_EQ(Text(*root.Ticks.front()), "silence");
  EXPECT_DOUBLE_EQ(root.Ticks.front()->position, 0.0);
  EXPECT_NEAR(Find(root, "-120 dB").position, 0.001, 1e-12);
  EXPECT_NEAR(Find(root, "-6 dB").position, 0.7079, 1e-4);
  EXPECT_EQ(Find(root, "-6 dB").level, 0);
  EXPECT_EQ(Find(root, "-3 dB").level, 1);
  EXPECT_EQ(Find(root, "-4 dB").level, 2);
  EXPECT_DOUBLE_EQ(Find(root, "0 dB").position, 1.0);

  const ZDecibelScale plain(0);
  EXPECT_NEAR(Find(plain, "-20 dB").position, 0.1, 1e-12);
  EXPECT_EQ(Find(plain, "-20 dB").level, 0);
  EXPECT_EQ(Find(plain, "-24 dB").level, 1);
  EXPECT_EQ(Find(plain, "-90 dB").level, 3);
}

TEST(ZGraphScale, BeatScaleAndAddTick) {
  ZBeatScale beats;
  ASSERT_EQ(beats.Ticks.size(), 17u);
  EXPECT_DOUBLE_EQ(Find(beats, "3.2").position, 0.5625);
  EXPECT_EQ(Find(beats, "3.2").level, 1);
  EXPECT_EQ(Find(beats, "4").level, 0);
  EXPECT_DOUBLE_EQ(Find(beats, "4.4").position, 0.9375);
  EXPECT_EQ(Text(*beats.Ticks.back()), "");

  const ZCaptionRef caption = ZCaptionRef::FromText("x", 0);
  beats.AddTick(0.25, caption);
  EXPECT_TRUE(beats.Ticks.back()->label.SameAs(caption));
  EXPECT_EQ(beats.Ticks.back()->level, 0);
}

TEST(ZGraphScale, MeterSelectorBuildsEachTypeOnce) {
  ZMeterScaleSelector selector;
  for (const int32_t type : {0, 10, -1}) EXPECT_EQ(selector.ScaleFor(type), nullptr);
  struct Case {
    int32_t type;
    size_t ticks;
    const char* first;
  };
  const Case cases[] = {{1, 101, "0%"},     {2, 201, "-100%"},  {3, 122, "silence"},
                        {4, 97, "-48 dB"},  {5, 81, "-80 dB"},  {6, 41, "-40 dB"},
                        {7, 28, "-18 LU"},  {8, 55, "-36 LU"},  {9, 82, "-54 LU"}};
  for (const Case& c : cases) {
    ZGraphScale* scale = selector.ScaleFor(c.type);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->Ticks.size(), c.ticks) << c.type;
    EXPECT_EQ(Text(*scale->Ticks.front()), c.first);
    EXPECT_EQ(selector.ScaleFor(c.type), scale);
  }
}

TEST(ZGraphScale, AxisValueTexts) {
  ZString out;
  EXPECT_EQ(AxisTextPercent(out, 0.0f, 0.5).ToUtf8(), "50.0%");
  EXPECT_EQ(AxisTextSquaredGainDb(out, 0.0f, std::sqrt(0.5)).ToUtf8(), "-6.02 dB");
  EXPECT_EQ(AxisTextSquaredGainDb(out, 0.0f, 0.0).ToUtf8(), "silence");
  EXPECT_EQ(AxisTextSignedDb(out, 0.0f, 3.0).ToUtf8(), "+3.00 dB");
  EXPECT_EQ(AxisTextLU(out, 0.0f, -18.0).ToUtf8(), "-18.00 LU");
}

}  // namespace
