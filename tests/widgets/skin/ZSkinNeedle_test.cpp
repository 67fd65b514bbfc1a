#include "widgets/skin/ZSkinNeedle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/widgets/skin/ZSkinFixture.h"

namespace {

class ZSkinNeedleTest : public ZSkinFixture {
 protected:
  // Placed before it loads: its points are kept relative to its position.
  ZSkinNeedle& Needle(const Keys& keys, ZPoint at = {0, 0}) {
    auto* needle = new ZSkinNeedle(root.get(), ZString("needle"), &value);
    Place(*needle, at, {1, 1});
    return Loaded(*needle, keys, at);
  }
  ZProbeValue value{500.0};
};

TEST_F(ZSkinNeedleTest, TheDirectionMovesLinearlyAndTheLengthStays) {
  // Written in the parent's coordinates: the needle at (20, 0) keeps them relative to itself.
  ZSkinNeedle& needle = Needle({{"size", "220,110"}, {"center", "120,100"}, {"min", "120,10"},
                                {"max", "210,100"}, {"linewidth", "1"}},
                               {20, 0});
  EXPECT_EQ(needle.centre, (ZPoint{100, 100}));
  const double side = 90.0 / std::sqrt(2.0);
  EXPECT_NEAR(needle.EndPoint().x, 100.0 + side, 1e-9);
  EXPECT_NEAR(needle.EndPoint().y, 100.0 - side, 1e-9);
  std::vector<ZLineRecord> lines;
  const ZBitmap painted = Painted(needle, nullptr, &lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].from.x, 100.0);
  EXPECT_EQ(lines[0].pen.width, 1);
  EXPECT_EQ(lines[0].pen.color, 0xFF000000u);
  EXPECT_NE(At(painted, 163, 37), 0xFFFFFFFFu);  // the end
  EXPECT_NE(At(painted, 132, 68), 0xFFFFFFFFu);  // on the way
  EXPECT_EQ(At(painted, 168, 32), 0xFFFFFFFFu);  // beyond the end
  EXPECT_EQ(At(painted, 100, 80), 0xFFFFFFFFu);  // not towards min

  value.SetNormalized(1.0);
  EXPECT_NEAR(needle.EndPoint().x, 190.0, 1e-9);
  EXPECT_NEAR(needle.EndPoint().y, 100.0, 1e-9);
}

TEST_F(ZSkinNeedleTest, OppositePointsGiveAZeroLengthLineAtTheMiddle) {
  ZSkinNeedle& needle = Needle({{"size", "200,200"}, {"center", "100,100"}, {"min", "50,100"},
                                {"max", "150,100"}});
  EXPECT_EQ(needle.EndPoint().x, 100.0);
  EXPECT_EQ(needle.EndPoint().y, 100.0);
}

TEST_F(ZSkinNeedleTest, WidthScalesWithAtLeastOnePixelAndDisabledFades) {
  struct Case {
    const char* width;
    double scale;
    int32_t pen;
  };
  for (const Case& c : {Case{nullptr, 1.0, 4}, {nullptr, 2.0, 8}, {"0", 1.0, 1}, {"3", 0.1, 1}}) {
    Keys keys = {
        {"size", "50,50"}, {"center", "25,25"}, {"min", "0,25"}, {"max", "50,25"}, {"color", "00FF00"}};
    if (c.width != nullptr) keys.push_back({"linewidth", c.width});
    ZSkinNeedle& needle = Needle(keys);
    needle.scale = {c.scale, c.scale};
    std::vector<ZLineRecord> lines;
    Painted(needle, nullptr, &lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pen.width, c.pen);
    EXPECT_EQ(lines[0].pen.color, 0xFF00FF00u);
    needle.SetEnabled(false);
    Painted(needle, nullptr, &lines);
    EXPECT_EQ(lines[0].pen.color, 0x1E00FF00u);
  }
}

TEST_F(ZSkinNeedleTest, EveryPointAndTheSizeAreRequired) {
  for (const char* missing : {"size", "center", "min", "max"}) {
    ZSkinNeedle needle(nullptr, ZString("needle"), &value);
    ZXMLItem& node = Element();
    for (const char* key : {"size", "center", "min", "max"}) {
      if (std::string(key) != missing) Set(node, key, "10,10");
    }
    EXPECT_EQ(LoadError(needle, node), "Could not find required attribute (" + std::string(missing) + ").");
    EXPECT_EQ(needle.minimum, (ZPoint{0, 0}));
  }
}

}  // namespace
