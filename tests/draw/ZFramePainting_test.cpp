// Skin frames: the drawer calls of each corner type, and their pixels on the software drawer.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFrameDescription.h"
#include "tests/draw/ZPixelAt.h"
#include "tests/draw/ZShapeCoverage.h"

// A namespace of its own: the test files are compiled together.
namespace framepainting {

namespace M = ZBlendModes;
namespace C = ZFrameCornerTypes;

constexpr uint32_t kOutline = 0xFF00AA00u;
constexpr uint32_t kFill = 0x80112233u;

std::string Text(const ZRect& r) {
  return std::to_string(r.x1) + "," + std::to_string(r.y1) + "," + std::to_string(r.x2) + "," +
         std::to_string(r.y2);
}

std::string Text(std::span<const ZPoint> points) {
  std::string text;
  for (const ZPoint& p : points) text += " " + std::to_string(p.x) + "," + std::to_string(p.y);
  return text;
}

std::string Which(uint32_t color) {
  return color == kOutline ? " outline" : color == kFill ? " fill" : " other";
}

// Writes down the drawing calls a frame makes, with their geometry and which colour they use.
class FrameRecorder : public ZDrawer {
 public:
  std::vector<std::string> calls;
  ZRect clip{0, 0, 199, 99};

  int32_t GetWidth() const override { return 200; }
  int32_t GetHeight() const override { return 100; }
  ZRect GetClipRect() const override { return clip; }
  void SetClipRect(const ZRect& rect) override {
    clip = rect;
    calls.push_back("SetClipRect " + Text(rect));
  }
  void Rectangle(ZRect& r, uint32_t color, ZBlendMode) override {
    calls.push_back("Rectangle " + Text(r) + Which(color));
  }
  void FillRectangle(ZRect& r, uint32_t color, ZBlendMode) override {
    calls.push_back("FillRectangle " + Text(r) + Which(color));
  }
  void FillRectangleGradient(ZRect& r, uint32_t, uint32_t, int32_t, ZBlendMode) override {
    calls.push_back("FillRectangleGradient " + Text(r));
  }
  void RoundRectangle(ZRect r, int32_t radius, uint32_t color, ZBlendMode) override {
    calls.push_back("RoundRectangle " + Text(r) + " r" + std::to_string(radius) + Which(color));
  }
  void FillRoundRectangle(const ZRect& r, int32_t radius, uint32_t color, ZBlendMode) override {
    calls.push_back("FillRoundRectangle " + Text(r) + " r" + std::to_string(radius) + Which(color));
  }
  void FillCircle(ZPoint c, int32_t radius, uint32_t color, ZBlendMode) override {
    calls.push_back("FillCircle " + std::to_string(c.x) + "," + std::to_string(c.y) + " r" +
                    std::to_string(radius) + Which(color));
  }
  using ZDrawer::FillPolygon;
  void FillPolygon(std::span<const ZPoint> points, uint32_t color, ZBlendMode,
                   ZPoint origin) override {
    EXPECT_EQ(origin, ZPoint{});
    calls.push_back("FillPolygon" + Text(points) + Which(color));
  }
  void PolyLine(std::span<const ZPoint> points, const ZPen& pen, ZPoint origin) override {
    EXPECT_EQ(origin, ZPoint{});
    calls.push_back("PolyLine" + Text(points) + " w" + std::to_string(pen.width) +
                    Which(pen.color));
  }
};

ZFrameDescription Frame(ZFrameCornerType type, int32_t lineWidth, int32_t cornerSize = 0) {
  ZFrameDescription f;
  f.rect = {0, 0, 99, 49};
  f.outlineMode = M::AlphaBlend;
  f.fillMode = M::Add;
  f.lineWidth = lineWidth;
  f.cornerSize = cornerSize;
  f.outlineColor = kOutline;
  f.fillColor = f.secondFillColor = kFill;
  f.gradientType = ZGradientTypes::VerticalDouble;
  f.cornerType = type;
  return f;
}

std::vector<std::string> Calls(const ZFrameDescription& frame) {
  FrameRecorder recorder;
  recorder.PaintFrame(frame);
  EXPECT_EQ(recorder.clip, (ZRect{0, 0, 199, 99})) << "the clip comes back";
  return recorder.calls;
}

using Calls_ = std::vector<std::string>;

TEST(ZFramePainting, CallsOfTheCornerTypes) {
  EXPECT_EQ(Calls(Frame(C::Normal, 3)),
            (Calls_{"FillRectangle 3,3,96,46 fill", "FillRectangle 0,0,2,49 outline",
                    "FillRectangle 97,0,99,49 outline", "FillRectangle 3,0,96,2 outline",
                    "FillRectangle 3,47,96,49 outline"}));
  EXPECT_EQ(Calls(Frame(C::Normal, 1)),
            (Calls_{"FillRectangle 1,1,98,48 fill", "Rectangle 0,0,99,49 outline"}));
  ZFrameDescription hidden = Frame(C::Normal, 3);
  hidden.outlineColor = 0x00FFFFFFu;
  EXPECT_EQ(Calls(hidden), (Calls_{"FillRectangle 0,0,99,49 fill"}));
  EXPECT_EQ(Calls(Frame(C::RoundBottomLine, 2)),
            (Calls_{"FillRectangle 2,2,97,47 fill", "FillRectangle 2,48,97,49 outline"}));
  EXPECT_EQ(Calls(Frame(C::RoundLeftRightLine, 2)),
            (Calls_{"FillRectangle 2,2,97,47 fill", "FillRectangle 0,2,1,47 outline",
                    "FillRectangle 98,2,99,47 outline"}));
  EXPECT_EQ(Calls(Frame(C::Round, 2, 6)), (Calls_{"FillRoundRectangle 0,0,99,49 r6 fill",
                                                  "RoundRectangle 0,0,99,49 r6 outline"}));
  EXPECT_EQ(
      Calls(Frame(C::RoundExterior, 4)),
      (Calls_{"FillRectangle 4,4,95,45 fill", "SetClipRect 0,0,3,3", "FillCircle 4,4 r4 outline",
              "SetClipRect 0,46,3,49", "FillCircle 4,45 r4 outline", "SetClipRect 96,46,99,49",
              "FillCircle 95,45 r4 outline", "SetClipRect 96,0,99,3", "FillCircle 95,4 r4 outline",
              "SetClipRect 0,0,199,99", "FillRectangle 0,4,3,45 outline",
              "FillRectangle 96,4,99,45 outline", "FillRectangle 4,0,95,3 outline",
              "FillRectangle 4,46,95,49 outline"}));
  EXPECT_EQ(Calls(Frame(C::TriangleExterior, 3)),
            (Calls_{"FillRectangle 3,3,96,46 fill", "FillRectangle 2,0,97,0 outline",
                    "FillRectangle 2,49,97,49 outline", "FillRectangle 1,1,98,1 outline",
                    "FillRectangle 1,48,98,48 outline", "FillRectangle 0,2,99,2 outline",
                    "FillRectangle 0,47,99,47 outline", "FillRectangle 0,3,2,46 outline",
                    "FillRectangle 97,3,99,46 outline"}));
  EXPECT_EQ(Calls(Frame(C::Triangle, 1, 5)),
            (Calls_{"FillPolygon 0,5 0,44 5,49 94,49 99,44 99,5 94,0 5,0 fill",
                    "PolyLine 0,5 0,44 5,49 94,49 99,44 99,5 94,0 5,0 0,5 w1 outline"}));
  EXPECT_EQ(
      Calls(Frame(C::Triangle, 2, 5)),
      (Calls_{"FillPolygon 2,5 2,44 5,47 94,47 98,44 98,5 94,1 5,1 fill",
              "FillPolygon 0,5 2,5 6,2 6,0 outline", "FillPolygon 0,43 2,43 6,47 6,49 outline",
              "FillPolygon 99,43 97,43 94,47 94,49 outline",
              "FillPolygon 99,5 97,5 94,2 94,0 outline", "FillRectangle 0,6,1,43 outline",
              "FillRectangle 98,6,99,43 outline", "FillRectangle 6,0,93,1 outline",
              "FillRectangle 6,48,93,49 outline"}));
  // "Triangle" with a cut no larger than the line width: the fill alone.
  EXPECT_EQ(Calls(Frame(C::Triangle, 3, 2)), (Calls_{"FillRectangle 3,3,96,46 fill"}));
  // "Round" and "Triangle" without a corner size, and the exterior types with a one-pixel line,
  // are plain frames.
  for (const ZFrameCornerType type : {C::Round, C::Triangle})
    EXPECT_EQ(Calls(Frame(type, 3, 0)), Calls(Frame(C::Normal, 3))) << type;
  for (const ZFrameCornerType type : {C::RoundExterior, C::TriangleExterior})
    EXPECT_EQ(Calls(Frame(type, 1)), Calls(Frame(C::Normal, 1))) << type;
}

TEST(ZFramePainting, GradientOnlyForTwoColoursAndNothingWhenBothAreInvisible) {
  ZFrameDescription gradient = Frame(C::Normal, 1);
  gradient.secondFillColor = 0xFF000000u;
  EXPECT_EQ(Calls(gradient),
            (Calls_{"FillRectangleGradient 1,1,98,24", "FillRectangleGradient 1,25,98,48",
                    "Rectangle 0,0,99,49 outline"}));
  for (ZFrameCornerType type = C::Normal; type <= C::TriangleExterior; ++type) {
    ZFrameDescription none = Frame(type, 3, 5);
    none.outlineColor = 0x00FFFFFFu;
    none.fillColor = 0x00FFFFFFu;
    none.secondFillColor = 0xFFFFFFFFu;
    EXPECT_TRUE(Calls(none).empty()) << type;
  }
  EXPECT_STREQ(ZFrameCornerTypeNames[C::RoundExterior], "Round exterior");
  EXPECT_STREQ(ZFrameCornerTypeNames[C::RoundLeftRightLine], "Round left & right line");
  EXPECT_STREQ(ZFrameCornerTypeNames[C::TriangleExterior], "Triangle exterior");
  EXPECT_EQ(ZFrameCornerTypeNames[11], nullptr);
}

TEST(ZFramePainting, RoundExteriorCornersAreQuartersOfTheWholeDisc) {
  ZBitmap framed = ClearedBitmap(40, 30);
  ZDrawerToZBitmap drawer(&framed);
  framed.SetClipRect({0, 0, 38, 29});
  ZFrameDescription f;
  f.rect = {0, 0, 39, 29};
  f.outlineMode = M::Copy;
  f.lineWidth = 4;
  f.outlineColor = kShapeColor;
  f.cornerType = C::RoundExterior;
  drawer.PaintFrame(f);
  EXPECT_EQ(framed.Clip(), (ZRect{0, 0, 38, 29}));

  // Each 4 x 4 corner box holds what the disc of radius 4 around its centre paints there.
  const ZRect boxes[] = {{0, 0, 3, 3}, {0, 26, 3, 29}, {36, 26, 38, 29}, {36, 0, 38, 3}};
  const ZPoint centres[] = {{4, 4}, {4, 25}, {35, 25}, {35, 4}};
  for (int i = 0; i < 4; ++i) {
    ZBitmap disc = ClearedBitmap(40, 30);
    ZDrawerToZBitmap(&disc).FillCircle(centres[i], 4, kShapeColor, M::Copy);
    for (int32_t y = boxes[i].y1; y <= boxes[i].y2; ++y)
      for (int32_t x = boxes[i].x1; x <= boxes[i].x2; ++x)
        EXPECT_EQ(drawtest::At(framed, x, y), drawtest::At(disc, x, y)) << x << "," << y;
  }
  EXPECT_EQ(drawtest::At(framed, 0, 0), 0u) << "the disc does not reach the box's corner";
  EXPECT_EQ(drawtest::At(framed, 39, 10), 0u) << "outside the clip";
  EXPECT_EQ(drawtest::At(framed, 0, 10), kShapeColor) << "side line";
}

}  // namespace framepainting
