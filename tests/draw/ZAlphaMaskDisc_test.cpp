#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "draw/ZAlphaMask.h"

namespace disctest {

// The mask's rows as text, each byte in four columns.
std::vector<std::string> Rows(const ZAlphaMask& mask) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < mask.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < mask.Width(); ++x) {
      char cell[8];
      std::snprintf(cell, sizeof cell, "%4d", mask.Coverage()[y * mask.Width() + x]);
      row += cell;
    }
    rows.push_back(row);
  }
  return rows;
}

void Init(ZAlphaMask& mask, int32_t w, int32_t h, uint8_t fill) {
  mask.SetSize(ZSize{w, h});
  mask.Fill(fill);
}

// Radius 2: rows of half width 1, 2, 2, 2, 1; the top and bottom rows and the ends of the others
// are rim pixels, 195 where the pixel lies sqrt(5) from the centre.
TEST(ZAlphaMaskFillDisc, RimAndSolidCoverageAtTwoOpacities) {
  ZAlphaMask mask;
  Init(mask, 7, 7, 0);
  mask.FillDisc(ZPoint{3, 3}, 2, 255);
  EXPECT_EQ(Rows(mask), (std::vector<std::string>{
                            "   0   0   0   0   0   0   0",
                            "   0   0 195 255 195   0   0",
                            "   0 195 255 255 255 195   0",
                            "   0 255 255 255 255 255   0",
                            "   0 195 255 255 255 195   0",
                            "   0   0 195 255 195   0   0",
                            "   0   0   0   0   0   0   0",
                        }));
  // Opacity 127 weighs by 128 / 256, and the coverage adds up, saturating.
  ZAlphaMask half;
  Init(half, 5, 5, 200);
  half.FillDisc(ZPoint{2, 2}, 2, 127);
  EXPECT_EQ(Rows(half), (std::vector<std::string>{
                            " 200 255 255 255 200",
                            " 255 255 255 255 255",
                            " 255 255 255 255 255",
                            " 255 255 255 255 255",
                            " 200 255 255 255 200",
                        }));
  ZAlphaMask weak;
  Init(weak, 5, 5, 0);
  weak.FillDisc(ZPoint{2, 2}, 2, 127);
  EXPECT_EQ(Rows(weak)[0], "   0  97 127  97   0");
  EXPECT_EQ(Rows(weak)[2], " 127 127 127 127 127");
}

// Cut by the mask's top: the first painted row is the centre row, whose inner pixels are solid.
TEST(ZAlphaMaskFillDisc, ClippedRowsAndDiscsOutsideTheMask) {
  ZAlphaMask mask;
  Init(mask, 5, 3, 0);
  mask.FillDisc(ZPoint{2, 0}, 2, 255);
  EXPECT_EQ(Rows(mask), (std::vector<std::string>{
                            " 255 255 255 255 255",
                            " 195 255 255 255 195",
                            "   0 195 255 195   0",
                        }));
  ZAlphaMask untouched;
  Init(untouched, 4, 4, 9);
  untouched.FillDisc(ZPoint{-3, 1}, 2, 255);
  untouched.FillDisc(ZPoint{1, 7}, 2, 255);
  for (const std::string& row : Rows(untouched)) EXPECT_EQ(row, "   9   9   9   9");
}

}  // namespace disctest
