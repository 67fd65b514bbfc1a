#include "draw/gl/ZOpenGLGeometry.h"
#include "draw/gl/ZOpenGLImageGeometry.h"

#include <cmath>
#include <numbers>
#include <vector>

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

TEST(ZOpenGLGeometry, BoxesMeetAndRectanglesReachAPixelFurther) {
  EXPECT_EQ(zgl::Intersect({0, 0, 10, 10}, {5, 2, 10, 3}), (zgl::ScissorBox{5, 2, 5, 3}));
  EXPECT_EQ(zgl::Intersect({0, 0, 10, 10}, {20, 0, 5, 5}).width, 0);
  EXPECT_EQ(zgl::Intersect({-2147483647, 0, 2147483647, 5}, {2147483600, 0, 47, 5}).width, 0);
  EXPECT_EQ(zgl::Surrounding(ZRect{9, 4, 2, 7}), (ZRect{1, 3, 10, 8}));
  EXPECT_EQ(zgl::Surrounding(ZRect{-2147483647 - 1, 0, 2147483647, 0}),
            (ZRect{-(1 << 24), -1, 1 << 24, 1}));
  EXPECT_EQ(zgl::Surrounding(ZDoubleRect{2.4, 3.5, 0.5, 7.0}), (ZRect{-1, 2, 4, 8}));
  EXPECT_EQ(zgl::Surrounding(ZDoubleRect{std::nan(""), 0, 1, 1e300}),
            (ZRect{-(1 << 24), -(1 << 24), 1 << 24, 1 << 24}));
}

TEST(ZOpenGLGeometry, BlendMapHasFactorsForFiveModesAndNothingOutsideTheModes) {
  struct Case {
    ZBlendMode mode;
    bool draws;
    zgl::BlendFactors factors;
  };
  const zgl::BlendFactors alpha{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  const zgl::BlendFactors program{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD, true};
  std::vector<Case> cases{{0, false, {}}, {27, false, {}}, {-1, false, {}},
                          {1, true, alpha}, {13, true, alpha},
                          {12, true, {GL_ONE, GL_ZERO}},
                          {15, true, {GL_SRC_ALPHA, GL_ONE}},
                          {16, true, {GL_SRC_ALPHA, GL_ONE, GL_FUNC_REVERSE_SUBTRACT}}};
  // Every other mode runs the program.
  for (ZBlendMode mode = 2; mode <= ZBlendModes::Last; ++mode)
    if (mode != 12 && mode != 13 && mode != 15 && mode != 16)
      cases.push_back({mode, true, program});
  for (const Case& c : cases) {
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

// The area of a polygon (corners in either order).
double Area(const zgl::ConvexPolygon& p) {
  double twice = 0.0;
  for (int32_t i = 0; i < p.count; ++i) {
    const ZDoublePoint& a = p.points[static_cast<size_t>(i)];
    const ZDoublePoint& b = p.points[static_cast<size_t>((i + 1) % p.count)];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) / 2;
}

TEST(ZOpenGLGeometry, TurnedSourceConfinesTheArea) {
  // Unturned, the first and last pixels map onto the source's, and the whole target is kept.
  const ZRect target{10, 20, 29, 23};
  zgl::AffineMap m = zgl::RotatedAffine(target, 0, 0, 7, 7, 0.0F);
  EXPECT_NEAR(m(10, 20).x, 0.0, 1e-12);
  EXPECT_NEAR(m(29, 23).y, 7.0, 1e-12);
  zgl::ConvexPolygon area = zgl::PixelArea(target);
  zgl::ClipToSource(area, m, 0, 0, 7, 7);
  const double spare = zgl::kEdgeSpare;
  EXPECT_NEAR(Area(area), (19 + 2 * spare) * (3 + 2 * spare), 1e-6);
  // Turned a quarter, the rows run across the source and the columns down it: the positions
  // fall inside 0..7 from the first to the last pixel centre, so the area is cut there (with
  // the spare that keeps the edge pixels) and never leaves the target.
  m = zgl::RotatedAffine(target, 0, 0, 7, 7, static_cast<float>(std::numbers::pi / 2));
  EXPECT_NEAR(m(10, 20).x, 7.0, 1e-6);
  EXPECT_NEAR(m(29, 23).y, 7.0, 1e-6);
  area = zgl::PixelArea(target);
  zgl::ClipToSource(area, m, 0, 0, 7, 7);
  EXPECT_NEAR(Area(area), (19 + 2 * spare) * (3 + 2 * spare), 1e-3);
  for (int32_t i = 0; i < area.count; ++i) {
    const ZDoublePoint& p = area.points[static_cast<size_t>(i)];
    EXPECT_GE(p.x, 10 - spare - 1e-6);
    EXPECT_LE(p.x, 29 + spare + 1e-6);
    EXPECT_GE(p.y, 20 - spare - 1e-6);
    EXPECT_LE(p.y, 23 + spare + 1e-6);
  }
}

TEST(ZOpenGLGeometry, ArcPiecesCoverTheClosedSector) {
  constexpr double kPi = std::numbers::pi;
  // A quarter is one piece; it leaves straight down (2 pi) out and takes straight left in.
  zgl::ArcPieces arc = zgl::SplitArc(0.0, kPi / 2);
  ASSERT_EQ(arc.count, 1);
  EXPECT_LT(arc.fromSpare, 0.0);
  EXPECT_GT(zgl::SplitArc(0.5, 1.0).fromSpare, 0.0);
  // The whole turn in four pieces, straight down included at its end; beyond 2 pi is cut.
  arc = zgl::SplitArc(-1.0, 9.0);
  ASSERT_EQ(arc.count, 4);
  EXPECT_DOUBLE_EQ(arc.bounds[0], 0.0);
  EXPECT_DOUBLE_EQ(arc.bounds[2], kPi);
  EXPECT_DOUBLE_EQ(arc.bounds[4], 2 * kPi);
  EXPECT_EQ(zgl::SplitArc(-2.0, 0.0).count, 0);
  EXPECT_EQ(zgl::SplitArc(7.0, 8.0).count, 0);
  // A centre pixel (both sides odd) counts 3 pi / 2.
  EXPECT_TRUE(zgl::DrawsCentrePixel({0, 0, 8, 8}, 4.0, 5.0));
  EXPECT_FALSE(zgl::DrawsCentrePixel({0, 0, 8, 8}, 0.3, 2.5));
  EXPECT_FALSE(zgl::DrawsCentrePixel({0, 0, 9, 8}, 4.0, 5.0));
  // The quarter of a square from straight down to straight left is its lower left quarter.
  zgl::ConvexPolygon piece = zgl::PixelArea({0, 0, 9, 9});
  zgl::ClipToSector(piece, {4.5, 4.5}, 0.0, kPi / 2, 0.0, 0.0);
  EXPECT_NEAR(Area(piece), 25.0, 1e-3);  // less the centre's own corner
  for (int32_t i = 0; i < piece.count; ++i) {
    EXPECT_LE(piece.points[static_cast<size_t>(i)].x, 4.5 + 1e-9);
    EXPECT_GE(piece.points[static_cast<size_t>(i)].y, 4.5 - 1e-9);
  }
}
