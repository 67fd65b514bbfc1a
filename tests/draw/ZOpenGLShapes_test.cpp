// The OpenGL drawer's lines and shapes without a GPU: the arithmetic that needs none (normals,
// band widening, arc tables, the coverage masks, radius clamps), and the calls they come to
// through the recording layer.

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "draw/ZAlphaMask.h"
#include "draw/ZGraphColors.h"
#include "draw/gl/ZDrawerOpenGL.h"
#include "draw/gl/ZOpenGLGeometry.h"
#include "tests/draw/ZOpenGLTestState.h"
#include "tests/draw/ZRecordingGL.h"

namespace {

constexpr double kHalf = std::numbers::sqrt2 / 2;

// The mask's bytes row by row.
std::vector<int> MaskBytes(const ZAlphaMask& mask) {
  return {mask.Coverage(), mask.Coverage() + mask.Width() * mask.Height()};
}

TEST(ZOpenGLShapeGeometry, NormalsBisectBendsAndSurviveReversals) {
  ZDrawerOpenGL drawer;
  struct Case {
    std::vector<ZDoublePoint> points;
    double length;
    std::vector<ZDoublePoint> normals;
  };
  const Case cases[] = {
      // Straight to the right: every normal points down the screen, scaled.
      {{{0, 0}, {5, 0}, {9, 0}}, 2.5, {{0, 2.5}, {0, 2.5}, {0, 2.5}}},
      // Right then down: the corner bisects the two normals.
      {{{0, 0}, {4, 0}, {4, 4}}, 1.0, {{0, 1}, {-kHalf, kHalf}, {-1, 0}}},
      // There and back: the turning point keeps the incoming segment's normal.
      {{{0, 0}, {3, 0}, {0, 0}}, 1.0, {{0, 1}, {0, 1}, {0, -1}}},
      // Two points: both take the one segment's normal.
      {{{2, 2}, {2, 7}}, 1.0, {{-1, 0}, {-1, 0}}},
  };
  for (const Case& c : cases) {
    const std::span<const ZDoublePoint> n = drawer.ComputeNormals(c.points, c.length);
    ASSERT_EQ(n.size(), c.normals.size());
    for (size_t i = 0; i < n.size(); ++i) {
      EXPECT_NEAR(n[i].x, c.normals[i].x, 1e-12) << i;
      EXPECT_NEAR(n[i].y, c.normals[i].y, 1e-12) << i;
    }
  }
}

TEST(ZOpenGLShapeGeometry, BandsWidenOnlyForPointsOnePixelApart) {
  const std::vector<ZDoublePoint> onePixel{{10, 0}, {11, 20}, {12, 20}};
  const std::vector<ZDoublePoint> twoPixels{{10, 0}, {12, 20}, {14, 20}};
  EXPECT_TRUE(zgl::WidensBands(onePixel));
  EXPECT_FALSE(zgl::WidensBands(twoPixels));
  // Width 5 (h = 2): a step of 20 between neighbours is bridged on both sides.
  float bands[] = {10, -2, 10, 2, 11, 18, 11, 22, 12, 18, 12, 22};
  zgl::WidenBands(bands, 3, 5);
  EXPECT_EQ(bands[1], -2);
  EXPECT_EQ(bands[3], 22);  // the first band reaches down to its neighbour's bottom
  EXPECT_EQ(bands[5], -2);  // the second up to the first's top
  EXPECT_EQ(bands[7], 22);
  EXPECT_EQ(bands[9], -2);  // two passes each way carry it to the third band
  EXPECT_EQ(bands[11], 22);
}

TEST(ZOpenGLShapeGeometry, QuarterArcTables) {
  ZDrawerOpenGL drawer;
  drawer.BuildQuarterArc(4.0, 1, false);
  ASSERT_EQ(drawer.ArcTableA().size(), 1U);
  EXPECT_DOUBLE_EQ(drawer.ArcTableA()[0], 4.0 * std::sin(std::numbers::pi / 4));
  EXPECT_DOUBLE_EQ(drawer.ArcTableB()[0], 4.0 * std::cos(std::numbers::pi / 4));
  drawer.BuildQuarterArc(10.0, 3, true);
  ASSERT_EQ(drawer.ArcTableA().size(), 3U);
  for (int32_t i = 0; i < 3; ++i) {
    const double theta = (i + 1) * std::numbers::pi / 8;
    EXPECT_DOUBLE_EQ(drawer.ArcTableA()[i], 10.0 - 10.0 * std::cos(theta));
    EXPECT_DOUBLE_EQ(drawer.ArcTableB()[i], 10.0 - 10.0 * std::sin(theta));
  }
}

TEST(ZOpenGLShapeGeometry, CornerRadiusIsClampedToTheShorterSide) {
  struct Case {
    ZRect rect;
    int32_t radius;
    int32_t used;
  };
  for (const Case& c : {Case{{0, 0, 8, 29}, 10, 4}, Case{{0, 0, 1, 29}, 10, 0},
                        Case{{0, 0, 99, 99}, 10, 10}, Case{{5, 5, 5, 5}, 3, 0},
                        Case{{0, 0, 2, 2}, 1, 1}})
    EXPECT_EQ(zgl::CornerRadius(c.rect, c.radius), c.used) << c.rect.x2 << "x" << c.rect.y2;
}

TEST(ZAlphaMaskShapes, RoundRectangleAndDiscBytes) {
  ZAlphaMask corner;
  corner.SetSize({2, 2});
  corner.Fill(0);
  corner.FillRoundRectangle(ZRect{0, 0, 1, 1}, 1, 255);
  EXPECT_EQ(MaskBytes(corner), std::vector<int>(4, 255));  // radius 1: the solid 2 x 2 corner
  corner.SetSize({4, 4});
  corner.Fill(0);
  corner.FillRoundRectangle(ZRect{0, 0, 3, 3}, 2, 255);
  EXPECT_EQ(MaskBytes(corner), (std::vector<int>{149, 255, 255, 149, 255, 255, 255, 255,  //
                                             255, 255, 255, 255, 149, 255, 255, 149}));
  ZAlphaMask disc;
  disc.SetSize({3, 3});
  disc.Fill(0);
  disc.FillCircle(ZPoint{1, 1}, 1, 255);
  EXPECT_EQ(MaskBytes(disc), (std::vector<int>{149, 255, 149, 255, 255, 255, 149, 255, 149}));
  // A lower value scales every byte; a disc beside the mask writes nothing.
  disc.Fill(0);
  disc.FillCircle(ZPoint{1, 1}, 1, 127);
  EXPECT_EQ(MaskBytes(disc), (std::vector<int>{74, 127, 74, 127, 127, 127, 74, 127, 74}));
  disc.Fill(7);
  disc.FillCircle(ZPoint{10, 1}, 2, 255);
  EXPECT_EQ(MaskBytes(disc), std::vector<int>(9, 7));
}

class ZOpenGLShapesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drawer.CreateContext(0));
    drawer.BeginFrame({200, 150}, 1.0, 1.0);
    gl.calls.clear();
  }
  void TearDown() override {
    drawer.ReleaseContext();
    ResetOpenGLState();
  }
  // The calls from the first that starts with prefix, up to the next End or DrawArrays.
  std::vector<std::string> Primitive(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : gl.From(prefix)) {
      out.push_back(c);
      if (c == "End") break;
    }
    return out;
  }
  static std::string V(double x, double y) {
    return "Vertex " + std::to_string(static_cast<float>(x)) + " " +
           std::to_string(static_cast<float>(y));
  }
  static std::string Line(GLenum primitive) { return "Begin " + std::to_string(primitive); }
  static std::string Arrays(GLenum primitive, int32_t n) {
    return "DrawArrays " + std::to_string(primitive) + " " + std::to_string(n);
  }

  ZRecordingGL gl;
  ZDrawerOpenGL drawer;
};

TEST_F(ZOpenGLShapesTest, LineChainIsOneStripWithTheFirstWidthAndMode) {
  drawer.LineTo(ZPoint{1, 1}, ZPen{0xFF102030, 3, ZBlendModes::Add});
  drawer.LineTo(ZPoint{9, 1}, ZPen{0xFF102030, 7, ZBlendModes::Copy});
  drawer.LineTo(ZPoint{9, 9}, ZPen{0x80FFFFFF, 1, ZBlendModes::Copy});
  drawer.EndLineChain();
  EXPECT_EQ(gl.Count("Begin"), 1);
  EXPECT_EQ(gl.Count("LineWidth"), 1);
  EXPECT_EQ(gl.Count("BlendFunc"), 1);
  EXPECT_EQ(gl.calls, (std::vector<std::string>{
                          "Color 16 32 48 255", "BlendFunc 770 1", "LineWidth 3.000000",
                          Line(GL_LINE_STRIP), V(1, 1), "Color 16 32 48 255", V(9, 1),
                          // the new colour at the third vertex shades the second segment
                          "Color 255 255 255 128", V(9, 9), "End"}));
  // A chain in a mode that draws nothing stays invisible; a closed chain ends nothing.
  gl.calls.clear();
  drawer.LineTo(ZPoint{1, 1}, ZPen{0xFF000000, 1, 0});
  drawer.EndLineChain();
  drawer.EndLineChain();
  EXPECT_EQ(gl.Count("BlendFunc 0 1"), 1);
  EXPECT_EQ(gl.Count("End"), 1);
}

TEST_F(ZOpenGLShapesTest, RectanglesAreTheSoftwarePixels) {
  ZRect reversed{10, 10, 2, 2};
  drawer.FillRectangle(reversed, 0xFF00FF00, ZBlendModes::AlphaBlend);
  EXPECT_EQ(reversed, (ZRect{2, 2, 10, 10}));  // put in order in place, as in software
  EXPECT_EQ(Primitive("Begin"),
            (std::vector<std::string>{Line(GL_QUADS), V(1.5, 1.5), V(10.5, 1.5), V(10.5, 10.5),
                                      V(1.5, 10.5), "End"}));
  // An outline is one pixel wide bands whatever the last line width, each pixel once.
  drawer.Line(ZPoint{0, 0}, ZPoint{5, 5}, ZPen{0xFF000000, 9, ZBlendModes::AlphaBlend});
  gl.calls.clear();
  ZRect outline{4, 3, 1, 0};
  drawer.Rectangle(outline, 0xFF000000, ZBlendModes::AlphaBlend);
  EXPECT_EQ(gl.Count("LineWidth"), 0);
  EXPECT_EQ(Primitive("Begin"),
            (std::vector<std::string>{
                Line(GL_QUADS), V(0.5, -0.5), V(4.5, -0.5), V(4.5, 0.5), V(0.5, 0.5),  // top
                V(0.5, 2.5), V(4.5, 2.5), V(4.5, 3.5), V(0.5, 3.5),                    // bottom
                V(0.5, 0.5), V(1.5, 0.5), V(1.5, 2.5), V(0.5, 2.5),                    // left
                V(3.5, 0.5), V(4.5, 0.5), V(4.5, 2.5), V(3.5, 2.5), "End"}));          // right
}

TEST_F(ZOpenGLShapesTest, GradientsRunFromFirstToLastLineCentre) {
  for (const int32_t direction : {1, 0, 2}) {
    gl.calls.clear();
    ZRect rect{8, 6, 2, 1};  // reversed: drawn as (2, 1, 8, 6)
    drawer.FillRectangleGradient(rect, 0xFF000000, 0xFFFFFFFF, direction,
                                 ZBlendModes::AlphaBlend);
    const std::vector<std::string> strip = Primitive("Begin");
    ASSERT_EQ(strip.size(), 14U) << direction;
    EXPECT_EQ(strip[0], Line(GL_QUAD_STRIP));
    const std::string black = "Color 0 0 0 255";
    const std::string white = "Color 255 255 255 255";
    if (direction == 1) {
      EXPECT_EQ(std::vector<std::string>(strip.begin() + 1, strip.end()),
                (std::vector<std::string>{black, V(1.5, 0.5), V(1.5, 6.5), black, V(2, 0.5),
                                          V(2, 6.5), white, V(8, 0.5), V(8, 6.5), white,
                                          V(8.5, 0.5), V(8.5, 6.5), "End"}));
    } else {
      EXPECT_EQ(std::vector<std::string>(strip.begin() + 1, strip.end()),
                (std::vector<std::string>{black, V(1.5, 0.5), V(8.5, 0.5), black, V(1.5, 1),
                                          V(8.5, 1), white, V(1.5, 6), V(8.5, 6), white,
                                          V(1.5, 6.5), V(8.5, 6.5), "End"}));
    }
  }
}

TEST_F(ZOpenGLShapesTest, TriangleCornersMoveOutAlongTheirBisectors) {
  drawer.FillTriangle(ZPoint{0, 0}, ZPoint{10, 0}, ZPoint{0, 10}, 0xFFFFFFFF,
                      ZBlendModes::AlphaBlend);
  const std::vector<std::string> t = Primitive("Begin");
  ASSERT_EQ(t.size(), 5U);
  EXPECT_EQ(t[1], V(-0.5, -0.5));
  EXPECT_EQ(t[2], V(10 + 0.5 * (1 + kHalf), -0.5 * kHalf));
  EXPECT_EQ(t[3], V(-0.5 * kHalf, 10 + 0.5 * (1 + kHalf)));
}

TEST_F(ZOpenGLShapesTest, ShortListsDrawAsInSoftware) {
  const std::vector<ZPoint> two{{1, 1}, {8, 3}};
  drawer.PolyLine(two, ZPen{}, ZPoint{10, 20});
  EXPECT_EQ(Primitive("Begin"), (std::vector<std::string>{Line(GL_LINE_STRIP), V(11, 21),
                                                          V(18, 23), "End"}));
  const std::vector<ZDoublePoint> twoF{{1, 1}, {8, 3}};
  drawer.PolyLineF(twoF, ZPen{0xFF000000, 3, ZBlendModes::AlphaBlend}, ZPoint{});
  EXPECT_EQ(gl.drawn.size(), 3U);  // two ramps and the core
  // Three points fill a triangle; fewer fill nothing.
  gl.drawn.clear();
  const std::vector<ZPoint> three{{0, 0}, {6, 0}, {0, 6}};
  drawer.FillPolygon(three, 0xFFFFFFFF, ZBlendModes::AlphaBlend, ZPoint{});
  drawer.FillPolygon(std::span<const ZPoint>(two), 0xFFFFFFFF, ZBlendModes::AlphaBlend,
                     ZPoint{});
  ASSERT_EQ(gl.drawn.size(), 1U);
  EXPECT_EQ(gl.drawn[0].primitive, static_cast<GLenum>(GL_TRIANGLES));
  EXPECT_EQ(gl.drawn[0].xy.size(), 6U);
}

TEST_F(ZOpenGLShapesTest, ConcaveAndCrossingOutlinesFillByTheNonZeroRule) {
  // Summed triangle areas: what the non-zero rule fills of each outline.
  const auto area = [](const ZRecordingGL::Drawn& d) {
    double sum = 0;
    for (size_t i = 0; i + 5 < d.xy.size(); i += 6)
      sum += std::fabs((d.xy[i + 2] - d.xy[i]) * (d.xy[i + 5] - d.xy[i + 1]) -
                       (d.xy[i + 4] - d.xy[i]) * (d.xy[i + 3] - d.xy[i + 1])) /
             2;
    return sum;
  };
  struct Case {
    std::vector<ZDoublePoint> outline;
    double area;
  };
  const Case cases[] = {
      {{{0, 0}, {10, 0}, {10, 10}, {5, 4}, {0, 10}}, 100 - 30},  // concave arrow head
      {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 50},                // bow tie: both lobes
      // A pentagram: its winding number is 2 in the middle, so the middle is filled too.
      {{{50, 0}, {79.39, 90.45}, {2.45, 34.55}, {97.55, 34.55}, {20.61, 90.45}}, -1},
  };
  for (const Case& c : cases) {
    gl.drawn.clear();
    drawer.FillPolygon(c.outline, 0xFFFFFFFF, ZBlendModes::AlphaBlend, ZPoint{});
    ASSERT_EQ(gl.drawn.size(), 1U);
    if (c.area > 0) {
      EXPECT_NEAR(area(gl.drawn[0]), c.area, 1e-3);
    } else {
      // The star with its inner pentagon, 1.1226 R^2 at R = 50; even-odd would leave the
      // pentagon (about 868) out.
      EXPECT_NEAR(area(gl.drawn[0]), 2806.4, 2.0);
    }
  }
}

TEST_F(ZOpenGLShapesTest, SetPixelStoresWithoutBlendingOrSmoothing) {
  drawer.SetPixel(ZPoint{3, 4}, 0x80FF0000);
  EXPECT_EQ(gl.calls, (std::vector<std::string>{"Disable 3042", "Disable 2832",
                                                "Color 255 0 0 128", Line(GL_POINTS), V(3, 4),
                                                "End", "Enable 2832", "Enable 3042"}));
}

TEST_F(ZOpenGLShapesTest, WideLinesAreACoreAndTwoRamps) {
  const std::vector<ZDoublePoint> flat{{10, 5}, {20, 5}, {30, 5}};
  drawer.PolyLineF(flat, ZPen{0xFF336699, 2, ZBlendModes::AlphaBlend}, ZPoint{0, 10});
  ASSERT_EQ(gl.drawn.size(), 3U);
  const uint32_t opaque = zgl::Rgba(0xFF336699);
  // First ramp: clear at +1.5, opaque at +0.5; the second mirrored; the core +-0.5 untinted.
  EXPECT_EQ(gl.drawn[0].xy, (std::vector<float>{10, 16.5, 10, 15.5, 20, 16.5, 20, 15.5, 30,
                                                16.5, 30, 15.5}));
  EXPECT_EQ(gl.drawn[0].colors, (std::vector<uint32_t>{opaque & 0xFFFFFF, opaque,
                                                       opaque & 0xFFFFFF, opaque,
                                                       opaque & 0xFFFFFF, opaque}));
  EXPECT_EQ(gl.drawn[1].xy, (std::vector<float>{10, 13.5, 10, 14.5, 20, 13.5, 20, 14.5, 30,
                                                13.5, 30, 14.5}));
  EXPECT_EQ(gl.drawn[2].xy, (std::vector<float>{10, 15.5, 10, 14.5, 20, 15.5, 20, 14.5, 30,
                                                15.5, 30, 14.5}));
  EXPECT_TRUE(gl.drawn[2].colors.empty());
  // Width 1 is one smoothed strip through the points.
  gl.drawn.clear();
  drawer.PolyLineF(flat, ZPen{0xFF336699, 1, ZBlendModes::AlphaBlend}, ZPoint{});
  ASSERT_EQ(gl.drawn.size(), 1U);
  EXPECT_EQ(gl.drawn[0].primitive, static_cast<GLenum>(GL_LINE_STRIP));
  EXPECT_EQ(gl.drawn[0].xy, (std::vector<float>{10, 5, 20, 5, 30, 5}));
}

TEST_F(ZOpenGLShapesTest, GraphsColourTheirBaseLineAndBoundIntervalsByTheShorterList) {
  ZGraphPoints points;
  for (const ZDoublePoint& p : {ZDoublePoint{0, 10}, ZDoublePoint{5, 2}, ZDoublePoint{9, 7}})
    points.Append(p);
  ZGraphColors uniform(0x80102030, 0x80102030);
  ZGraphColors twoTone(0xFF0000FF, 0x4000FF00);
  drawer.PaintHorizontalGraph(points, 20, uniform, ZBlendModes::AlphaBlend, ZPoint{1, 0});
  drawer.PaintHorizontalGraph(points, 0, twoTone, ZBlendModes::AlphaBlend, ZPoint{1, 0});
  ASSERT_EQ(gl.drawn.size(), 2U);
  EXPECT_EQ(gl.drawn[0].xy, (std::vector<float>{1, 10, 1, 20, 6, 2, 6, 20, 10, 7, 10, 20}));
  EXPECT_EQ(gl.drawn[0].colors, std::vector<uint32_t>(6, zgl::Rgba(0x80102030)));
  EXPECT_EQ(gl.drawn[1].xy, (std::vector<float>{1, 10, 1, 0, 6, 2, 6, 0, 10, 7, 10, 0}));
  const uint32_t curve = zgl::Rgba(0xFF0000FF);
  const uint32_t base = zgl::Rgba(0x4000FF00);
  EXPECT_EQ(gl.drawn[1].colors, (std::vector<uint32_t>{curve, base, curve, base, curve, base}));
  EXPECT_EQ(points.Count(), 3);
  // Interval graphs: equal lists one strip, unequal ones the upper curve and the lower back
  // (each to its own end).
  gl.drawn.clear();
  const std::vector<ZDoublePoint> lower{{0, 30}, {5, 31}, {9, 32}};
  drawer.PaintHorizontalIntervalGraph(points, lower, 0xFFFFFFFF, ZBlendModes::AlphaBlend,
                                      ZPoint{});
  ASSERT_EQ(gl.drawn.size(), 1U);
  EXPECT_EQ(gl.drawn[0].primitive, static_cast<GLenum>(GL_TRIANGLE_STRIP));
  EXPECT_EQ(gl.drawn[0].xy, (std::vector<float>{0, 10, 0, 30, 5, 2, 5, 31, 9, 7, 9, 32}));
  gl.drawn.clear();
  drawer.PaintHorizontalIntervalGraph(points, std::span(lower).first(2), 0xFFFFFFFF,
                                      ZBlendModes::AlphaBlend, ZPoint{});
  ASSERT_EQ(gl.drawn.size(), 1U);
  EXPECT_EQ(gl.drawn[0].primitive, static_cast<GLenum>(GL_TRIANGLES));
  for (size_t i = 0; i < gl.drawn[0].xy.size(); i += 2)
    EXPECT_LE(gl.drawn[0].xy[i], 9) << "no point beyond the lists";
  EXPECT_EQ(points.Count(), 3);
}

TEST_F(ZOpenGLShapesTest, CirclesArePolygonsWhoseSidesGrowWithTheRadius) {
  drawer.Circle(ZPoint{50, 50}, 1, 0xFFFFFFFF, ZBlendModes::AlphaBlend);
  drawer.Circle(ZPoint{50, 50}, 10, 0xFFFFFFFF, ZBlendModes::AlphaBlend);
  drawer.FillCircle(ZPoint{100, 70}, 100, 0xFFFFFFFF, ZBlendModes::AlphaBlend);
  ASSERT_EQ(gl.drawn.size(), 4U);
  EXPECT_EQ(gl.drawn[0].xy.size(), 16U);  // 8 sides at radius 1
  EXPECT_EQ(gl.drawn[0].primitive, static_cast<GLenum>(GL_LINE_LOOP));
  EXPECT_EQ((std::vector<float>(gl.drawn[0].xy.begin(), gl.drawn[0].xy.begin() + 4)),
            (std::vector<float>{50, 49, static_cast<float>(50 + std::sin(std::numbers::pi / 4)),
                                static_cast<float>(50 - std::cos(std::numbers::pi / 4))}));
  EXPECT_EQ(gl.drawn[1].xy.size(), 88U);  // 44 sides at radius 10
  // Radius 100: a 404-point polygon at 99.5 and a ramp strip out to 100.5.
  EXPECT_EQ(gl.drawn[2].primitive, static_cast<GLenum>(GL_POLYGON));
  ASSERT_EQ(gl.drawn[2].xy.size(), 808U);
  EXPECT_EQ(gl.drawn[3].primitive, static_cast<GLenum>(GL_TRIANGLE_STRIP));
  ASSERT_EQ(gl.drawn[3].xy.size(), 2U * 810U);
  for (size_t k = 0; k < 404; ++k) {
    const double inner = std::hypot(gl.drawn[2].xy[2 * k] - 100, gl.drawn[2].xy[2 * k + 1] - 70);
    const double outer =
        std::hypot(gl.drawn[3].xy[4 * k + 2] - 100, gl.drawn[3].xy[4 * k + 3] - 70);
    EXPECT_NEAR(inner, 99.5, 1e-4);
    EXPECT_NEAR(outer, 100.5, 1e-4);
  }
  EXPECT_EQ(gl.drawn[3].colors[808], zgl::Rgba(0xFFFFFFFF));  // closed on the first pair
  EXPECT_EQ(gl.drawn[3].colors[809], 0x00FFFFFFu);
}

TEST_F(ZOpenGLShapesTest, MasksAreRenderedOncePerRadiusWhateverTheColour) {
  drawer.FillRoundRectangle(ZRect{10, 10, 60, 40}, 6, 0xFFFF0000, ZBlendModes::AlphaBlend);
  const std::vector<int> first = MaskBytes(drawer.CornerMask(6));
  drawer.FillRoundRectangle(ZRect{70, 10, 120, 40}, 6, 0x800000FF, ZBlendModes::Add);
  EXPECT_EQ(gl.Count("TexImage2D"), 1);  // one mask, uploaded once
  EXPECT_EQ(gl.Count("Begin 7"), 8 + 6);  // four corners and three bands each
  EXPECT_EQ(MaskBytes(drawer.CornerMask(6)), first);
  EXPECT_EQ(drawer.CornerMask(6).Size(), (ZSize{12, 12}));
  // Every radius: the corner mask is mirror-symmetric about both axes; the disc too.
  for (int32_t r = 1; r <= 64; ++r) {
    drawer.FillRoundRectangle(ZRect{0, 0, 2 * r + 5, 2 * r + 5}, r, 0xFF000000 | r, 1);
    drawer.FillCircle(ZPoint{70, 70}, r, 0xFF000000 | r, 1);
    for (const ZAlphaMask* m : {&drawer.CornerMask(r), &drawer.DiscMask(r)}) {
      const int32_t w = m->Width();
      const uint8_t* c = m->Coverage();
      bool symmetric = true;
      for (int32_t y = 0; y < w; ++y)
        for (int32_t x = 0; x < w; ++x)
          symmetric = symmetric && c[y * w + x] == c[y * w + (w - 1 - x)] &&
                      c[y * w + x] == c[(w - 1 - y) * w + x];
      EXPECT_TRUE(symmetric) << r;
    }
    EXPECT_EQ(drawer.CornerMask(r).Size(), (ZSize{2 * r, 2 * r}));  // 128 x 128 at 64
    EXPECT_EQ(drawer.DiscMask(r).Size(), (ZSize{2 * r + 1, 2 * r + 1}));
  }
  // Radius 65 on a large rectangle: one strip, no mask.
  gl.drawn.clear();
  drawer.FillRoundRectangle(ZRect{0, 0, 199, 149}, 65, 0xFF000000, 1);
  ASSERT_EQ(gl.drawn.size(), 1U);
  EXPECT_EQ(gl.drawn[0].primitive, static_cast<GLenum>(GL_TRIANGLE_STRIP));
  EXPECT_EQ(gl.drawn[0].xy.size(), 2U * (4 * 65 + 4));
}

TEST_F(ZOpenGLShapesTest, ShapesOutsideTheClipIssueNothing) {
  drawer.SetClipRect(ZRect{0, 0, 49, 49});
  drawer.ApplyClipToScissor();
  gl.calls.clear();
  ZRect far{60, 60, 80, 80};
  drawer.FillRectangle(far, 0xFFFFFFFF, 1);
  drawer.FillRoundRectangle(far, 5, 0xFFFFFFFF, 1);
  drawer.FillRoundRectangle(far, 0, 0xFFFFFFFF, 1);
  drawer.RoundRectangle(far, 5, 0xFFFFFFFF, 1);
  drawer.FillCircle(ZPoint{70, 70}, 8, 0xFFFFFFFF, 1);
  drawer.FillCircle(ZPoint{170, 70}, 80, 0xFFFFFFFF, 1);
  drawer.Circle(ZPoint{70, 70}, 8, 0xFFFFFFFF, 1);
  EXPECT_EQ(gl.calls, std::vector<std::string>{});
  EXPECT_EQ(drawer.DiscMask(8).Width(), 0);  // not even rendered
}

TEST_F(ZOpenGLShapesTest, RoundRectangleOutlineIsClampedLikeTheFill) {
  drawer.RoundRectangle(ZRect{20, 10, 10, 30}, 40, 0xFFFFFFFF, 1);  // reversed, radius to 5
  ASSERT_EQ(gl.drawn.size(), 1U);
  const std::vector<float>& v = gl.drawn[0].xy;
  ASSERT_EQ(v.size(), 2U * (4 * 5 + 8));
  EXPECT_EQ((std::vector<float>(v.begin(), v.begin() + 4)),
            (std::vector<float>{15, 10, 15, 10}));  // the top edge shrinks to a point
  for (size_t i = 0; i < v.size(); i += 2) {
    EXPECT_GE(v[i], 10);
    EXPECT_LE(v[i], 20);
  }
  gl.calls.clear();
  drawer.RoundRectangle(ZRect{0, 0, 9, 9}, 0, 0xFFFFFFFF, 1);
  EXPECT_EQ(gl.Count("Begin 7"), 1);  // the plain outline
}

TEST_F(ZOpenGLShapesTest, ScratchArraysKeepTheirStorage) {
  ZGraphPoints points;
  for (int32_t i = 0; i < 2048; ++i) points.Append(ZDoublePoint{double(i), 50.0 + (i % 7)});
  ZGraphColors colors(0xFF00FF00, 0xFF00FF00);
  drawer.PaintHorizontalGraph(points, 100, colors, 1, ZPoint{});
  points.Truncate(100, false);
  drawer.PaintHorizontalGraph(points, 100, colors, 1, ZPoint{});
  drawer.FillRoundRectangle(ZRect{0, 0, 199, 149}, 70, 0xFF000000, 1);
  ASSERT_EQ(gl.vertexPointers.size(), 3U);
  EXPECT_EQ(gl.vertexPointers[0], gl.vertexPointers[1]);
  EXPECT_EQ(gl.vertexPointers[1], gl.vertexPointers[2]);
}

}  // namespace
