#include "plugin/midi/ZTransportInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(ZTransportInfo, TheBarStartFollowsTheTimeSignaturesBarLength) {
  struct Case {
    int32_t numerator;
    int32_t denominator;
    double position;
    double barStart;
  };
  const Case cases[] = {
      {4, 4, 7.9, 4.0},   {4, 4, 8.0, 8.0},  {3, 4, 7.0, 6.0},   {6, 8, 7.2, 6.0},
      {3, 8, 2.0, 1.5},   {7, 8, 7.0, 7.0},  {7, 8, 6.9, 3.5},   {5, 16, 2.6, 2.5},
      {2, 2, 5.0, 4.0},   {0, 4, 5.0, 4.0},  {4, 0, 5.0, 4.0},   {4, 4, 0.0, 0.0},
      {4, 4, -0.5, -4.0}, {3, 8, 4.5, 4.5},  {7, 16, 5.25, 5.25},
  };
  for (const Case& c : cases) {
    ZTransportInfo transport;
    transport.TimeSigNumerator = c.numerator;
    transport.TimeSigDenominator = c.denominator;
    EXPECT_DOUBLE_EQ(transport.BarStartAt(c.position), c.barStart)
        << c.numerator << "/" << c.denominator << " at " << c.position;
  }
}

}  // namespace
