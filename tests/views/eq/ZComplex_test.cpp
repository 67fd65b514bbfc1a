// The complex division of the response evaluation.

#include "views/eq/ZComplex.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/ZException.h"
#include "views/eq/ZEqSectionList.h"

namespace {

TEST(ZComplex, DividesBySmithsMethodAndRefusesZeroOrUndefinedDivisors) {
  struct Case {
    ZComplex a, b, expected;
  };
  const Case cases[] = {
      {{1.0, 2.0}, {3.0, 4.0}, {0.44, 0.08}},  // |d| >= |c|
      {{1.0, 2.0}, {4.0, 3.0}, {0.4, 0.2}},    // |d| < |c|
      {{-2.0, 0.0}, {0.0, 2.0}, {0.0, 1.0}},
      // Parts whose squares would overflow a naive division.
      {{1e300, 1e300}, {1e300, 1e300}, {1.0, 0.0}},
  };
  for (const Case& c : cases) {
    ZComplex q = c.a;
    EXPECT_EQ(&q.Divide(c.b), &q);
    EXPECT_NEAR(q.re, c.expected.re, 1e-15);
    EXPECT_NEAR(q.im, c.expected.im, 1e-15);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const ZComplex divisor : {ZComplex{0.0, 0.0}, ZComplex{nan, 0.0}, ZComplex{0.0, nan}}) {
    ZComplex q{5.0, 6.0};
    try {
      q.Divide(divisor);
      ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage().ToUtf8(), "Complex division by zero.");
      EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(q.re, 5.0);
    EXPECT_EQ(q.im, 6.0);
  }
}

TEST(ZEqSectionList, GrowsByPowersOfTwoAndShrinksToTheCountItKeeps) {
  ZEqSectionList list;
  list.Resize(3, false);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Capacity(), 4);
  EXPECT_EQ(list[2].Band, nullptr);
  EXPECT_FALSE(list[2].ChannelEnabled[0]);
  list.Resize(12, false);
  EXPECT_EQ(list.Capacity(), 16);
  list.Resize(5, false);  // no shrinking asked for
  EXPECT_EQ(list.Count(), 12);
  struct Step {
    int32_t n, count, capacity;
  };
  for (const Step s : {Step{5, 5, 8}, Step{9, 5, 8}, Step{2, 2, 2}, Step{-4, 0, 0}}) {
    list.Truncate(s.n);
    EXPECT_EQ(list.Count(), s.count) << s.n;
    EXPECT_EQ(list.Capacity(), s.capacity) << s.n;
  }
  list.Resize(1, false);
  EXPECT_EQ(list.Capacity(), 1);
}

}  // namespace
