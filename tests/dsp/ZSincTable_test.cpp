#include "dsp/blocks/ZSincTable.h"

#include <gtest/gtest.h>

namespace {

TEST(ZSincTable, HoldsTheKernelsKnownEntries) {
  struct Entry {
    int32_t k;
    double h;
  };
  const Entry entries[] = {{0, 0.8314723729548406},       {64, 0.6124609274882937},
                           {128, 0.1586992324220288},     {256, -0.13174368939679199},
                           {384, 0.09437042038205042},    {512, -0.05514659544968109},
                           {1024, 0.014894145069194628},  {1280, 0.006634270236629583},
                           {2048, -0.0002483677962776488}, {2304, 4.721331043794107e-06},
                           {2432, -5.614079862114045e-06}, {2463, 0.0},
                           {2559, 0.0}};
  const ZSincTable& h = ZSincTable::Get();
  for (const Entry& e : entries) {
    EXPECT_NEAR(h[e.k], e.h, 3e-5) << e.k;
  }
  EXPECT_EQ(h[0], 0.8314723729548406);
}

TEST(ZSincTable, IntegerDistancesSumToOneFromEverySubPosition) {
  const ZSincTable& h = ZSincTable::Get();
  for (int32_t phase = 0; phase < ZSincTable::kPhases; ++phase) {
    double sum = h[phase];
    for (int32_t m = 1; m < 20; ++m) {
      sum += h[m * ZSincTable::kPhases + phase] + h[m * ZSincTable::kPhases - phase];
    }
    EXPECT_NEAR(sum, 1.0, 1e-5) << phase;
  }
}

TEST(ZSincTable, InterpolatesBetweenEntries) {
  const ZSincTable& h = ZSincTable::Get();
  EXPECT_EQ(h.At(1, 0.0), h[128]);
  EXPECT_DOUBLE_EQ(h.At(2, 10.25), h[266] + 0.25 * (h[267] - h[266]));
  EXPECT_EQ(h.At(0, 128.0), h[128]);
}

}  // namespace
