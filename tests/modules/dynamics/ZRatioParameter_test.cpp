#include "modules/dynamics/ZRatioParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class SurgePressRatio : public ::testing::Test {
 protected:
  double RatioAt(double n) const { return ratio.GetValue().NormalizedToValue(n); }
  // The ratio a typed text lands on; NaN when the text is not taken.
  double TypedRatio(const char* text) const {
    double n = -1.0;
    if (!ratio.ReadNormalizedText(ZString::FromCString(text), n)) return std::nan("");
    return RatioAt(n);
  }

  ZSurgePressRatioParameter ratio{ZValueRef<double>::Own(4.0), 1.0, 100.0};
};

TEST_F(SurgePressRatio, PositionsFollowTheFourthPowerOfTheKnob) {
  struct Case {
    double n;
    double ratio;  // 1 + 99 n^4
  };
  for (const Case& c : {Case{0.0, 1.0}, Case{0.5, 7.1875}, Case{0.75, 32.32421875},
                        Case{1.0, 100.0}}) {
    EXPECT_NEAR(RatioAt(c.n), c.ratio, 1e-9) << c.n;
    EXPECT_NEAR(ratio.GetValue().ValueToNormalized(c.ratio), c.n, 1e-12) << c.n;
  }
  // The block form agrees with the single one.
  std::vector<double> block{0.0, 0.25, 0.5, 0.9, 1.0};
  const std::vector<double> positions = block;
  ratio.GetValue().NormalizedToValueArray(block.data(), static_cast<int32_t>(block.size()));
  for (size_t i = 0; i < block.size(); ++i) EXPECT_NEAR(block[i], RatioAt(positions[i]), 1e-12);
}

TEST_F(SurgePressRatio, OnlyTheTopOfTheRangeReadsInfinity) {
  struct Case {
    double n;
    const char* text;
  };
  for (const Case& c : {Case{1.0, "Infinity"}, Case{0.0, "1.00 : 1"},
                        Case{std::pow(3.0 / 99.0, 0.25), "4.00 : 1"},
                        Case{std::pow(19.0 / 99.0, 0.25), "20.00 : 1"}}) {
    EXPECT_EQ(ratio.NormalizedToText(c.n), ZString::FromCString(c.text)) << c.n;
  }
  // A ratio whose two decimals would read as the top is the unlimited one; below, a number.
  EXPECT_EQ(ZRatioValue::RatioText(100.0 - 1e-11, 100.0), ZString("Infinity"));
  EXPECT_EQ(ZRatioValue::RatioText(99.995, 100.0), ZString("Infinity"));
  EXPECT_EQ(ZRatioValue::RatioText(99.994, 100.0), ZString("99.99 : 1"));
  // Below 1 a ratio reads as an expansion ratio.
  EXPECT_EQ(ZRatioValue::RatioText(0.5, 100.0), ZString("1 : 1.50"));
}

TEST_F(SurgePressRatio, TypedTextsLandInTheRange) {
  struct Case {
    const char* text;
    double ratio;
  };
  for (const Case& c : {Case{"2", 2.0}, Case{"4.00 : 1", 4.0}, Case{"4,5", 4.5},
                        Case{"Infinity", 100.0}, Case{"1 : 2", 1.0}, Case{"1 : 1.50", 1.0},
                        Case{"250", 100.0}, Case{"-inf", 1.0}}) {
    EXPECT_NEAR(TypedRatio(c.text), c.ratio, 1e-9) << c.text;
  }
  double n = -1.0;
  ASSERT_TRUE(ratio.ReadNormalizedText(ZString("2"), n));
  EXPECT_NEAR(n, std::pow(1.0 / 99.0, 0.25), 1e-12);
  for (const char* refused : {"nan", "", "loud"}) EXPECT_TRUE(std::isnan(TypedRatio(refused)));
}

TEST_F(SurgePressRatio, EveryShownTextReadsBackAsTheSameRatioAndTheKnobIsMonotonic) {
  double previous = 0.0;
  for (int i = 0; i <= 200; ++i) {
    const double n = i / 200.0;
    const double r = RatioAt(n);
    EXPECT_GT(r, previous) << n;
    previous = r;
    // The text keeps two decimals.
    EXPECT_NEAR(TypedRatio(ratio.NormalizedToText(n).ToUtf8().c_str()), r, 0.005 + 1e-12) << n;
  }
}

}  // namespace
