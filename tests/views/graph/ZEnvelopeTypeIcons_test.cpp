#include "views/graph/ZEnvelopeTypeIcons.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "dsp/curves/ZControlPoint.h"
#include "tests/ZGoldenImage.h"

namespace {

// The 13 icons side by side, coverage as grey on black.
ZBitmap IconStrip(int32_t scale) {
  const int32_t size = ZEnvelopeTypeIcons::kSize * scale;
  ZBitmap strip(ZSize{size * ZControlPoint::kTypeCount, size});
  for (int32_t type = 0; type < ZControlPoint::kTypeCount; ++type) {
    const ZAlphaMask& icon = ZEnvelopeTypeIcons::Get(type, scale);
    EXPECT_EQ(icon.Width(), size);
    EXPECT_EQ(icon.Height(), size);
    for (int32_t y = 0; y < size; ++y)
      for (int32_t x = 0; x < size; ++x) {
        const uint32_t c = icon.Coverage()[y * size + x];
        strip.Pixels()[y * strip.Width() + type * size + x] = 0xFF000000u | c * 0x010101u;
      }
  }
  return strip;
}

TEST(ZEnvelopeTypeIcons, ThirteenIconsAtOneAndTwoTimes) {
  ExpectGoldenImage(IconStrip(1), "envelope-type-icons-1x");
  ExpectGoldenImage(IconStrip(2), "envelope-type-icons-2x");
}

TEST(ZEnvelopeTypeIcons, DrawnOncePerScaleAndCheckedArguments) {
  const ZAlphaMask& first = ZEnvelopeTypeIcons::Get(ZControlPoint::kStairs, 1);
  EXPECT_EQ(&first, &ZEnvelopeTypeIcons::Get(ZControlPoint::kStairs, 1));
  EXPECT_NE(&first, &ZEnvelopeTypeIcons::Get(ZControlPoint::kStairs, 2));
  // The stairs' first step lies on row 45 from column 3 on; nothing is drawn above row 2.
  EXPECT_GT(first.Coverage()[45 * 48 + 8], 0);
  for (int32_t x = 0; x < 48; ++x) EXPECT_EQ(first.Coverage()[1 * 48 + x], 0) << x;
  EXPECT_THROW(ZEnvelopeTypeIcons::Get(13, 1), ZException);
  EXPECT_THROW(ZEnvelopeTypeIcons::Get(0, 0), ZException);
}

}  // namespace
