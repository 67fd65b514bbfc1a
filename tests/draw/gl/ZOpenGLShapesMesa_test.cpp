// The OpenGL drawer's lines and shapes on llvmpipe against the software drawer's pixels for the
// same calls. Interiors must match to the blend arithmetic's rounding; at edges the rasterisers
// differ (smoothed lines, pixel-centre coverage, anti-aliased rims), so an edge pixel may take
// any value between its software neighbours'; beside a one-pixel line, whose software pixels
// may all be partly covered, anything up to the stroke colour itself. The drawn ink must agree
// as a whole.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "draw/ZGraphColors.h"
#include "tests/draw/gl/ZOpenGLMesaFixture.h"

namespace {

struct ShapeCase {
  const char* name;
  std::function<void(ZDrawer&)> paint;
  uint32_t stroke = 0;  // the colour of a one-pixel line (opaque), 0 for areas
};

void Curve(ZGraphPoints& list, std::initializer_list<ZDoublePoint> points) {
  for (const ZDoublePoint& p : points) list.Append(p);
}

constexpr uint32_t kGreen = 0xFF30D050;
constexpr uint32_t kHalfYellow = 0x80F0E020;
constexpr ZBlendMode kBlend = ZBlendModes::AlphaBlend;

std::vector<ShapeCase> Shapes() {
  using D = ZDrawer;
  const auto rect = [](ZRect r, uint32_t c) {
    return [r, c](D& d) {
      ZRect copy = r;
      d.FillRectangle(copy, c, kBlend);
    };
  };
  const auto gradient = [](ZRect r, int32_t direction) {
    return [r, direction](D& d) {
      ZRect copy = r;
      d.FillRectangleGradient(copy, 0xFF2040F0, 0xFFF0C010, direction, kBlend);
    };
  };
  const auto triangle = [](ZPoint a, ZPoint b, ZPoint c) {
    return [a, b, c](D& d) { d.FillTriangle(a, b, c, kGreen, kBlend); };
  };
  const auto polygon = [](std::vector<ZDoublePoint> points) {
    return [points](D& d) { d.FillPolygon(points, kHalfYellow, kBlend, ZPoint{4, 3}); };
  };
  const auto roundFill = [](ZRect r, int32_t radius) {
    return [r, radius](D& d) { d.FillRoundRectangle(r, radius, kGreen, kBlend); };
  };
  const auto disc = [](int32_t radius) {
    return [radius](D& d) { d.FillCircle(ZPoint{120, 110}, radius, kHalfYellow, kBlend); };
  };
  return {
      {"one-pixel rectangle", rect({5, 5, 5, 5}, kGreen)},
      {"reversed rectangle", rect({40, 30, 2, 2}, kHalfYellow)},
      {"outline", [](D& d) {
         ZRect r{60, 50, 3, 4};
         d.Rectangle(r, kGreen, kBlend);
       }},
      {"gradient across", gradient({3, 4, 90, 40}, 1)},
      {"gradient down", gradient({3, 4, 90, 40}, 0)},
      {"gradient down (2), reversed", gradient({90, 40, 3, 4}, 2)},
      {"triangle", triangle({10, 10}, {80, 20}, {30, 70})},
      {"triangle reversed", triangle({30, 70}, {80, 20}, {10, 10})},
      {"triangle rotated", triangle({80, 20}, {30, 70}, {10, 10})},
      {"convex polygon", polygon({{10, 10}, {60, 5}, {90, 40}, {50, 80}, {5, 50}})},
      {"concave polygon", polygon({{10, 10}, {90, 10}, {90, 90}, {50, 40}, {10, 90}})},
      {"star", polygon({{100, 5}, {158.8, 185.9}, {4.9, 69.1}, {195.1, 69.1}, {41.2, 185.9}})},
      {"bow tie", polygon({{10, 10}, {90, 90}, {90, 10}, {10, 90}})},
      {"triangle polygon", [](D& d) {
         const std::vector<ZPoint> three{{10, 10}, {70, 10}, {10, 70}};
         d.FillPolygon(three, kGreen, kBlend, ZPoint{});
       }},
      {"two-point poly-line", [](D& d) {
         const std::vector<ZPoint> two{{5, 5}, {90, 40}};
         d.PolyLine(two, ZPen{kGreen, 1, kBlend}, ZPoint{2, 2});
       }, kGreen},
      {"line chain", [](D& d) {
         d.LineTo(ZPoint{10, 10}, ZPen{kGreen, 1, kBlend});
         d.LineTo(ZPoint{90, 10}, ZPen{kGreen, 1, kBlend});
         d.LineTo(ZPoint{40, 70}, ZPen{kGreen, 1, kBlend});
         d.EndLineChain();
       }, kGreen},
      {"float poly-line", [](D& d) {
         const std::vector<ZDoublePoint> curve{{5.5, 60}, {40.25, 20.5}, {90, 75.5}};
         d.PolyLineF(curve, ZPen{kGreen, 1, kBlend}, ZPoint{});
       }, kGreen},
      {"graph over its base", [](D& d) {
         ZGraphPoints curve;
         Curve(curve, {{5, 40}, {30, 10}, {60, 30}, {90, 15}});
         ZGraphColors colors(kGreen, kGreen);
         d.PaintHorizontalGraph(curve, 80, colors, kBlend, ZPoint{});
       }},
      {"graph under its base", [](D& d) {
         ZGraphPoints curve;
         Curve(curve, {{5, 40}, {30, 70}, {60, 50}, {90, 75}});
         ZGraphColors colors(kHalfYellow, kHalfYellow);
         d.PaintHorizontalGraph(curve, 10, colors, kBlend, ZPoint{3, 0});
       }},
      {"interval graph", [](D& d) {
         ZGraphPoints upper;
         Curve(upper, {{5, 20}, {30, 10}, {60, 25}, {90, 15}});
         const std::vector<ZDoublePoint> lower{{5, 60}, {30, 70}, {60, 50}, {90, 65}};
         d.PaintHorizontalIntervalGraph(upper, lower, kGreen, kBlend, ZPoint{});
       }},
      {"interval graph, lists of unequal length", [](D& d) {
         ZGraphPoints upper;
         Curve(upper, {{5, 20}, {30, 10}, {60, 25}, {90, 15}});
         const std::vector<ZDoublePoint> lower{{5, 60}, {50, 70}, {90, 65}};
         d.PaintHorizontalIntervalGraph(upper, lower, kGreen, kBlend, ZPoint{});
       }},
      {"round rectangle r 0", roundFill({10, 10, 60, 40}, 0)},
      {"round rectangle r 1", roundFill({10, 10, 60, 40}, 1)},
      {"round rectangle r 4", roundFill({10, 10, 60, 40}, 4)},
      {"round rectangle r 64", roundFill({2, 2, 200, 150}, 64)},
      {"round rectangle r 65", roundFill({2, 2, 200, 150}, 65)},
      {"round outline r 6",
       [](D& d) { d.RoundRectangle({60, 50, 5, 8}, 6, kGreen, kBlend); }, kGreen},
      {"disc r 0", disc(0)},
      {"disc r 1", disc(1)},
      {"disc r 10", disc(10)},
      {"disc r 64", disc(64)},
      {"disc r 100", disc(100)},
      {"circle r 0", [](D& d) { d.Circle(ZPoint{50, 50}, 0, kGreen, kBlend); }},
      {"circle r 1", [](D& d) { d.Circle(ZPoint{50, 50}, 1, kGreen, kBlend); }, kGreen},
      {"circle r 10", [](D& d) { d.Circle(ZPoint{50, 50}, 10, kGreen, kBlend); }, kGreen},
  };
}

class ZOpenGLShapesMesa : public ZDrawerOpenGLMesa {};

TEST_F(ZOpenGLShapesMesa, ShapesMatchTheSoftwareDrawer) {
  const ZSize size{240, 230};
  for (const ShapeCase& c : Shapes()) {
    const ZBitmap gl = Frame(size, c.paint);
    const ZBitmap sw = Software(size, c.paint);
    EXPECT_EQ(OutsideNeighbourhood(gl, sw, c.stroke), "") << c.name;
    // The same amount of colour within a fifth (edges only ever differ by part of a pixel).
    const int64_t ink = Ink(sw);
    EXPECT_NEAR(static_cast<double>(Ink(gl)), static_cast<double>(ink), 0.2 * ink + 255.0)
        << c.name;
  }
}

TEST_F(ZOpenGLShapesMesa, PixelsAreStoredAsTheyAre) {
  const ZBitmap shot = Frame({8, 8}, [](ZDrawer& d) {
    ZRect all{0, 0, 7, 7};
    d.FillRectangle(all, kWhite, ZBlendModes::Copy);
    d.SetPixel(ZPoint{3, 4}, 0x80FF0000);
  });
  EXPECT_EQ(At(shot, 3, 4), kRed);  // no blending: the colour as it is (the frame has no alpha)
  EXPECT_EQ(At(shot, 2, 4), kWhite);
  EXPECT_EQ(At(shot, 4, 4), kWhite);
  EXPECT_EQ(At(shot, 3, 3), kWhite);
  // Blending is back for what follows.
  const ZBitmap after = Frame({8, 8}, [](ZDrawer& d) {
    d.SetPixel(ZPoint{0, 0}, kWhite);
    ZRect one{1, 1, 1, 1};
    d.FillRectangle(one, 0x80FFFFFF, kBlend);
  });
  EXPECT_EQ(At(after, 0, 0), kWhite);
  EXPECT_NEAR(Channel(At(after, 1, 1), 0), 128, kRounding);
}

TEST_F(ZOpenGLShapesMesa, ShadeCoversTheWholeFramebufferFrame) {
  ZFakeOpenGLWindow window;
  window.shade = 0xFF00FF00;
  drawer.Attach(window, {30, 20}, true);
  ASSERT_NE(drawer.FramebufferName(), 0U);
  const ZBitmap shot = Frame({30, 20}, [](ZDrawer&) {});
  for (const ZPoint p : {ZPoint{0, 0}, ZPoint{29, 0}, ZPoint{0, 19}, ZPoint{29, 19}})
    EXPECT_EQ(At(shot, p.x, p.y), 0xFF00FF00u) << p.x << ", " << p.y;
}

}  // namespace
