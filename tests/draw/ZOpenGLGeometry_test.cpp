#include "draw/gl/ZOpenGLGeometry.h"

#include <numbers>

#include <gtest/gtest.h>

TEST(ZOpenGLGeometry, TextureSidesArePowersOfTwoAboveTwo) {
  struct Case {
    int32_t value, side, maskSide;
  };
  for (const Case& c : {Case{1, 1, 4}, Case{2, 2, 4}, Case{3, 4, 4}, Case{4, 4, 4},
                        Case{5, 8, 8}, Case{64, 64, 64}, Case{65, 128, 128}}) {
    EXPECT_EQ(zgl::PowerOfTwo(c.value), c.side) << c.value;
    EXPECT_EQ(zgl::MaskTextureSide(c.value), c.maskSide) << c.value;
  }
}

TEST(ZOpenGLGeometry, FramebufferTextureIsPaddedToAtLeast64) {
  EXPECT_EQ(zgl::FramebufferTextureSize({50, 700}, false), (ZSize{64, 1024}));
  EXPECT_EQ(zgl::FramebufferTextureSize({2, 1}, false), (ZSize{64, 64}));
  EXPECT_EQ(zgl::FramebufferTextureSize({50, 700}, true), (ZSize{50, 700}));
}

TEST(ZOpenGLGeometry, ScissorCountsRowsFromTheBottom) {
  EXPECT_EQ(zgl::ScissorFor({0, 0, 99, 49}, 300, false, 1.0, 1.0),
            (zgl::ScissorBox{0, 250, 100, 50}));
  // Scaled without a framebuffer: the corners are scaled, the height is the physical one.
  EXPECT_EQ(zgl::ScissorFor({10, 10, 20, 20}, 600, true, 2.0, 2.0),
            (zgl::ScissorBox{20, 559, 21, 21}));
}

TEST(ZOpenGLGeometry, BlendMapHasFiveOwnRowsAndNothingOutsideTheModes) {
  struct Case {
    ZBlendMode mode;
    bool draws;
    zgl::BlendFactors factors;
  };
  const zgl::BlendFactors alpha{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  for (const Case& c : {Case{0, false, {}}, Case{27, false, {}}, Case{-1, false, {}},
                        Case{1, true, alpha}, Case{22, true, alpha}, Case{26, true, alpha},
                        Case{3, true, {GL_ZERO, GL_SRC_COLOR}}, Case{12, true, {GL_ONE, GL_ZERO}},
                        Case{14, true, {GL_ONE_MINUS_DST_COLOR, GL_ZERO}},
                        Case{15, true, {GL_SRC_ALPHA, GL_ONE}},
                        Case{16, true, {GL_ZERO, GL_ONE_MINUS_SRC_COLOR}}}) {
    zgl::BlendFactors f;
    EXPECT_EQ(zgl::BlendFactorsFor(c.mode, f), c.draws) << c.mode;
    if (c.draws) {
      EXPECT_EQ(f, c.factors) << c.mode;
    }
  }
}

TEST(ZOpenGLGeometry, NearestOnlyWhenEnlargedBothWays) {
  const ZRect source{0, 0, 9, 9};
  EXPECT_TRUE(zgl::UseNearest(true, source, ZRect{0, 0, 19, 19}));
  EXPECT_FALSE(zgl::UseNearest(true, source, ZRect{0, 0, 19, 9}));  // wider only
  EXPECT_FALSE(zgl::UseNearest(true, source, ZRect{0, 0, 9, 9}));
  EXPECT_FALSE(zgl::UseNearest(false, source, ZRect{0, 0, 19, 19}));
  // The double target is measured x2 - x1: 10.5 is larger than 10, 10 is not.
  EXPECT_TRUE(zgl::UseNearest(true, source, ZDoubleRect{0, 0, 10.5, 10.5}));
  EXPECT_FALSE(zgl::UseNearest(true, source, ZDoubleRect{0, 0, 10, 10.5}));
}

TEST(ZOpenGLGeometry, ArcPointsLieOnTheEdges) {
  const ZRect target{0, 0, 100, 50};
  const zgl::TextureSpan span{0.0F, 1.0F, 0.0F, 0.5F};
  constexpr double kPi = std::numbers::pi;
  EXPECT_EQ(zgl::ArcOctant(0.0), 0);
  EXPECT_EQ(zgl::ArcOctant(kPi), 4);
  EXPECT_EQ(zgl::ArcOctant(-1.0), 0);
  EXPECT_EQ(zgl::ArcOctant(10.0), 7);
  // Straight down: the middle of the bottom edge.
  zgl::FanPoint p = zgl::ArcBoundaryPoint(0.0, target, span);
  EXPECT_DOUBLE_EQ(p.x, 50.5);
  EXPECT_DOUBLE_EQ(p.y, 50.5);
  EXPECT_FLOAT_EQ(p.s, 0.5F);
  EXPECT_FLOAT_EQ(p.t, 0.5F);
  // Up: the top edge; right (3pi/2): the right edge.
  p = zgl::ArcBoundaryPoint(kPi, target, span);
  EXPECT_NEAR(p.x, 49.5, 1e-9);
  EXPECT_DOUBLE_EQ(p.y, -0.5);
  p = zgl::ArcBoundaryPoint(1.5 * kPi, target, span);
  EXPECT_DOUBLE_EQ(p.x, 100.5);
  EXPECT_NEAR(p.y, 24.5, 1e-9);
  EXPECT_FLOAT_EQ(p.s, 1.0F);
  // The corners: bottom-left and top-right.
  p = zgl::ArcCornerPoint(0, target, span);
  EXPECT_DOUBLE_EQ(p.x, -0.5);
  EXPECT_DOUBLE_EQ(p.y, 50.5);
  EXPECT_FLOAT_EQ(p.t, 0.5F);
  p = zgl::ArcCornerPoint(4, target, span);
  EXPECT_DOUBLE_EQ(p.x, 100.5);
  EXPECT_DOUBLE_EQ(p.y, -0.5);
}
