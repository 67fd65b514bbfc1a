#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "draw/ZAlphaMask.h"

namespace {

// A blank 6 x 6 mask.
struct Blank : ZAlphaMask {
  Blank() {
    SetSize(ZSize{6, 6});
    Fill(0);
  }
};

std::vector<uint8_t> Coverage(const ZAlphaMask& mask) {
  return {mask.Coverage(), mask.Coverage() + 36};
}

// A 6 x 6 coverage with the listed pixels set.
std::vector<uint8_t> Expected(std::initializer_list<std::pair<ZPoint, uint8_t>> pixels) {
  std::vector<uint8_t> out(36, 0);
  for (const auto& [p, value] : pixels) out[size_t(p.y * 6 + p.x)] = value;
  return out;
}

void Line(ZAlphaMask& mask, ZDoublePoint from, ZDoublePoint to, uint8_t intensity) {
  mask.LineF(from, to, intensity);
}

}  // namespace

TEST(ZAlphaMaskLine, ZeroLengthSplatsOnePointOnItsFourPixels) {
  Blank mask;
  Line(mask, {2.0, 3.0}, {2.0, 3.0}, 99);  // (99 + 1) x 255 >> 8 = 99 on one pixel
  EXPECT_EQ(Coverage(mask), Expected({{{2, 3}, 99}}));
  Line(mask, {2.0, 3.0}, {2.0, 3.0}, 99);
  EXPECT_EQ(Coverage(mask), Expected({{{2, 3}, 198}}));
  Line(mask, {2.0, 3.0}, {2.0, 3.0}, 99);
  EXPECT_EQ(Coverage(mask), Expected({{{2, 3}, 255}}));

  // fx = fy = floor(0.5 x 255) = 127: weights 129 x 128, 128 x 128, 129 x 127, 128 x 127.
  Blank half;
  Line(half, {2.5, 3.5}, {2.5, 3.5}, 255);
  EXPECT_EQ(Coverage(half), Expected({{{2, 3}, 64}, {{3, 3}, 64}, {{2, 4}, 63}, {{3, 4}, 63}}));
}

TEST(ZAlphaMaskLine, LinesWalkUnitStepsAndGetBrighterUntilTheySaturate) {
  Blank mask;
  Line(mask, {4.0, 2.0}, {1.0, 2.0}, 127);  // walked from the left end
  EXPECT_EQ(Coverage(mask), Expected({{{1, 2}, 127}, {{2, 2}, 127}, {{3, 2}, 127}, {{4, 2}, 127}}));
  Line(mask, {1.0, 2.0}, {4.0, 2.0}, 127);
  EXPECT_EQ(Coverage(mask), Expected({{{1, 2}, 254}, {{2, 2}, 254}, {{3, 2}, 254}, {{4, 2}, 254}}));
  Line(mask, {1.0, 2.0}, {4.0, 2.0}, 127);
  EXPECT_EQ(Coverage(mask), Expected({{{1, 2}, 255}, {{2, 2}, 255}, {{3, 2}, 255}, {{4, 2}, 255}}));

  Blank vertical;
  Line(vertical, {5.0, 4.0}, {5.0, 1.0}, 255);
  EXPECT_EQ(Coverage(vertical),
            Expected({{{5, 1}, 255}, {{5, 2}, 255}, {{5, 3}, 255}, {{5, 4}, 255}}));

  // Diagonal steps of (1, 1) / sqrt(2): points at 0, 0.7071 and 1.4142. At 0.7071 fx = fy = 180:
  // 181 x 180 >> 8 = 127 on (1, 1), 181 x 75 >> 8 = 53 beside it, 76 x 75 >> 8 = 22 on (0, 0)
  // (saturated). At 1.4142 fx = fy = 105: 151 x 150 >> 8 = 88 more on (1, 1), 106 x 150 >> 8
  // = 62 on (2, 1), 151 x 105 >> 8 = 61 on (1, 2), 106 x 105 >> 8 = 43 on (2, 2).
  Blank diagonal;
  Line(diagonal, {0.0, 0.0}, {1.5, 1.5}, 255);
  EXPECT_EQ(Coverage(diagonal),
            Expected({{{0, 0}, 255}, {{1, 0}, 53}, {{0, 1}, 53}, {{1, 1}, 215}, {{2, 1}, 62},
                      {{1, 2}, 61}, {{2, 2}, 43}}));
}

TEST(ZAlphaMaskLine, OnlyTheClippedPartIsDrawn) {
  Blank mask;
  ZDoublePoint from{8.0, 2.0}, to{-3.0, 2.0};
  mask.LineF(from, to, 255);
  EXPECT_EQ(from.x, 0.0);  // clipped in place
  EXPECT_EQ(to.x, 5.0);
  EXPECT_EQ(Coverage(mask), Expected({{{0, 2}, 255}, {{1, 2}, 255}, {{2, 2}, 255}, {{3, 2}, 255},
                                      {{4, 2}, 255}, {{5, 2}, 255}}));
  Blank outside;
  Line(outside, {-5.0, -1.0}, {-1.0, -3.0}, 255);
  Line(outside, {0.0, 9.0}, {5.0, 9.0}, 255);
  EXPECT_EQ(Coverage(outside), Expected({}));
  ZAlphaMask empty;
  Line(empty, {0.0, 0.0}, {3.0, 3.0}, 255);
  EXPECT_EQ(empty.Coverage(), nullptr);
}
