#include "dsp/blocks/ZScaleQuantizer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

ZScaleQuantizer OnlyClasses(std::initializer_list<int> classes) {
  ZScaleQuantizer q;
  for (bool& on : q.AllowedNotes) on = false;
  for (int c : classes) q.AllowedNotes[c] = true;
  return q;
}

TEST(ZScaleQuantizer, NearestAllowedNoteSearchesTheNearSideFirst) {
  struct Case {
    std::initializer_list<int> classes;
    double pitch;
    int32_t note;
  };
  const Case cases[] = {
      {{0}, 61.4, 60},       // 61 and then 62 (above, the near side) are not allowed
      {{1, 3}, 61.5, 61},    // 61.5 rounds to 62; it lies below, so 61 comes first
      {{1, 3}, 62.4, 63},    // 62 not allowed; above first
      {{0, 2, 4, 5, 7, 9, 11}, 66.2, 67},
      {{0, 2, 4, 5, 7, 9, 11}, 65.9, 65},
      {{6}, 60.0, 54},       // six below: the last candidate
      {{0}, 66.0, 60},       // near -6 before far +6
      {{}, 60.0, -1},
      {{0}, -0.6, -1},       // below note 0
      {{11}, 0.2, -1},       // the nearest allowed candidate, -1, is below note 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OnlyClasses(c.classes).NearestAllowedNote(c.pitch), c.note) << c.pitch;
  }
  ZScaleQuantizer all;
  EXPECT_EQ(all.NearestAllowedNote(60.5), 60);  // ties to even
  EXPECT_EQ(all.NearestAllowedNote(61.5), 62);
}

TEST(ZScaleQuantizer, CorrectionRampsInAfterANoteChange) {
  ZScaleQuantizer q;
  q.TimeScale = 48000.0;
  q.Speed = 0.5;
  q.Smoothing = 0.8;
  q.UpdateRates();
  EXPECT_NEAR(q.Rate, 1.0 / (0.0625 * 48000.0 + 1.0), 1e-12);
  EXPECT_NEAR(q.SmoothTime, std::pow(0.2, 4) * 48000.0, 1e-9);
  q.Update(60.3, 64);
  EXPECT_EQ(q.CurrentNote, 60);
  EXPECT_EQ(q.OutputPitch, 60.3);  // no correction in the first block
  const double k = std::exp(-64 / q.SmoothTime);
  const double deviation = (0.0 - 0.3) * k + 0.3;
  EXPECT_NEAR(q.Deviation, deviation, 1e-12);
  const double amount = 64 * q.Rate;
  EXPECT_NEAR(q.Amount, amount, 1e-12);
  q.Update(60.3, 64);
  const double deviation2 = (deviation - 0.3) * k + 0.3;
  EXPECT_NEAR(q.OutputPitch, 60.3 - deviation2 * amount, 1e-12);
  q.Update(62.0, 64);  // a new note starts over
  EXPECT_EQ(q.CurrentNote, 62);
  EXPECT_EQ(q.OutputPitch, 62.0);
  for (bool& on : q.AllowedNotes) on = false;
  q.Update(61.0, 64);
  EXPECT_EQ(q.CurrentNote, -1);
  EXPECT_EQ(q.OutputPitch, 61.0);
}

// Without a time scale the deviation follows at once and the correction is complete from the
// second block; an empty block lets no time pass and stays finite.
TEST(ZScaleQuantizer, ZeroTimeScaleAndEmptyBlocks) {
  ZScaleQuantizer q;
  EXPECT_EQ(q.Rate, 1.0);
  EXPECT_EQ(q.SmoothTime, 0.0);
  q.Update(64.3, 0);
  EXPECT_TRUE(std::isfinite(q.Deviation));
  EXPECT_EQ(q.OutputPitch, 64.3);
  q.Update(64.3, 32);
  EXPECT_NEAR(q.Deviation, 0.3, 1e-12);
  EXPECT_EQ(q.Amount, 1.0);
  q.Update(64.2, 0);
  EXPECT_NEAR(q.OutputPitch, 64.0 + 0.2 - 0.3, 1e-12);  // the deviation held over no time
  q.Update(64.2, 32);
  EXPECT_NEAR(q.OutputPitch, 64.0, 1e-12);
}

}  // namespace
