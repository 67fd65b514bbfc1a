#include "widgets/skin/ZSkinValueBox.h"

#include <gtest/gtest.h>

#include "plugin/parameters/ZNumberParameters.h"
#include "tests/widgets/skin/ZSkinFixture.h"

namespace {

// A parameter 0..1 whose value text can be blanked.
class ZTextParameter : public ZNumberParameter {
 public:
  explicit ZTextParameter(double number) : ZNumberParameter(ZValueRef<double>::Own(number), 0.0, 1.0) {}
  ZString GetValueText() const override { return blank ? ZString() : ZNumberParameter::GetValueText(); }
  bool blank = false;
};

class ZSkinValueBoxTest : public ZSkinFixture {
 protected:
  ZSkinValueBox& Box(const Keys& keys) { return Loaded(Make<ZSkinValueBox>({10, 10}, {1, 1}, &parameter), keys); }
  ZTextParameter parameter{0.5};
  static constexpr uint32_t kWhite = 0xFFFFFFFFu;
  static constexpr uint32_t kBlue = 0xFF0000FFu;
};

TEST_F(ZSkinValueBoxTest, TheBarTakesTheTextColourAndRunsFromTheOrigin) {
  ZSkinValueBox& box = Box({{"size", "100,40"}, {"hl", "1"}});
  EXPECT_EQ(box.GetLook().barColor, 0x34000000u);  // ((255 + 1) * 52) >> 8 = 52
  const uint32_t bar = Over(kWhite, 0xFF000000u, 52);
  // The value at 0.5: x = 0 .. rint(0.5 * 99) = 50.
  ZBitmap painted = Painted(box);
  EXPECT_EQ(At(painted, 0, 1), bar);
  EXPECT_EQ(At(painted, 50, 1), bar);
  EXPECT_EQ(At(painted, 51, 1), kWhite);

  // At the origin: one pixel.
  parameter.GetValue().SetNormalized(0.0);
  painted = Painted(box);
  EXPECT_EQ(At(painted, 0, 1), bar);
  EXPECT_EQ(At(painted, 1, 1), kWhite);

  // Disabled, the bar's alpha is scaled by the disabled alpha.
  parameter.GetValue().SetNormalized(1.0);
  box.SetEnabled(false);
  EXPECT_EQ(At(Painted(box), 99, 1), Over(kWhite, 0xFF000000u, ((52 + 1) * 30) >> 8));
}

TEST_F(ZSkinValueBoxTest, ARoundBarRoundsOnlyTheEndAtTheTracksEnd) {
  ZSkinValueBox& box = Box({{"size", "100,20"}, {"hl", "1"}, {"hlcolor", "0000FF"}, {"hlround", "3"},
                            {"color", "00000000"}});
  const ZBitmap painted = Painted(box);
  EXPECT_NE(At(painted, 0, 0), kBlue);  // the track's start rounds
  EXPECT_EQ(At(painted, 0, 10), kBlue);
  EXPECT_EQ(At(painted, 25, 0), kBlue);
  EXPECT_EQ(At(painted, 50, 0), kBlue);  // the bar's end inside the track stays square
  EXPECT_EQ(At(painted, 50, 19), kBlue);
  EXPECT_EQ(At(painted, 51, 0), kWhite);
}

TEST_F(ZSkinValueBoxTest, ThePictureSizesTheBoxAndAnEmptyTextDrawsNothing) {
  Strip("box", 60, 20);
  Strip("box2", 30, 10);
  ZSkinValueBox& box = Box({{"image", "box"}, {"hl", "1"}});
  EXPECT_EQ(box.size, (ZPoint{60, 20}));
  EXPECT_EQ(At(Painted(box), 59, 0), FrameColor(0));
  parameter.blank = true;
  std::vector<ZTextRecord> texts;
  EXPECT_EQ(At(Painted(box, &texts), 59, 0), kWhite);
  EXPECT_EQ(At(Painted(box, &texts), 0, 0), kWhite);
  EXPECT_TRUE(texts.empty());
  // Without picture and size the box has no extent.
  EXPECT_EQ(Box({{"image", "absent"}}).size, (ZPoint{0, 0}));
}

TEST_F(ZSkinValueBoxTest, TheTextIsTheParametersValueTextMovedByTheScaledFontShift) {
  ZSkinValueBox& box = Box({{"size", "100,20"}, {"fontshift", "1,-1"}});
  box.scale = {2.0, 2.0};
  std::vector<ZTextRecord> texts;
  Painted(box, &texts);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, parameter.GetValueText().ToUtf8());
  EXPECT_EQ(texts[0].rect, (ZRect{2, -2, 101, 17}));
}

}  // namespace
