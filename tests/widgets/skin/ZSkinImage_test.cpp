#include "widgets/skin/ZSkinImage.h"

#include <gtest/gtest.h>

#include "tests/widgets/skin/ZSkinFixture.h"

namespace {

class ZSkinImageTest : public ZSkinFixture {
 protected:
  ZSkinImage& Image(const Keys& keys) { return Loaded(*new ZSkinImage(root.get(), ZString("image")), keys); }
};

TEST_F(ZSkinImageTest, ThePictureStretchesAndFadesWhileDisabled) {
  Strip("plate", 40, 20);
  ZSkinImage& image = Image({{"image", "plate"}});
  EXPECT_EQ(image.size, (ZPoint{40, 20}));
  EXPECT_EQ(At(Painted(image), 39, 19), FrameColor(0));
  Place(image, {10, 10}, {80, 10});
  EXPECT_EQ(At(Painted(image), 79, 9), FrameColor(0));
  image.SetEnabled(false);
  EXPECT_EQ(At(Painted(image), 0, 0), Over(0xFFFFFFFFu, FrameColor(0), 30));

  ZSkinImage& faint = Image({{"image", "plate"}, {"alpha", "128"}});
  EXPECT_EQ(At(Painted(faint), 0, 0), Over(0xFFFFFFFFu, FrameColor(0), 128));
}

TEST_F(ZSkinImageTest, OnlyADisabledPictureSizesTheImageAndShowsOnlyWhileDisabled) {
  Strip("off", 30, 60, 30);
  ZSkinImage& image = Image({{"imagedisabled", "off"}});
  EXPECT_EQ(image.size, (ZPoint{30, 60}));
  EXPECT_EQ(At(Painted(image), 5, 5), 0xFFFFFFFFu);
  image.SetEnabled(false);
  EXPECT_EQ(At(Painted(image), 5, 5), FrameColor(0));
  EXPECT_EQ(At(Painted(image), 5, 35), FrameColor(1));
}

TEST_F(ZSkinImageTest, AClickReachesTheControlBeneath) {
  Strip("plate", 40, 20);
  ZSkinImage& image = Image({{"image", "plate"}});
  auto* beneath = new ZPressCounter(root.get(), ZString("beneath"));
  Place(*beneath, {0, 0}, {100, 100});
  Click({20, 20});
  EXPECT_EQ(beneath->presses, 1);
  (void)image;
}

}  // namespace
