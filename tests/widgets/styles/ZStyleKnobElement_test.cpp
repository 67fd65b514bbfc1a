#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "draw/ZDrawerToZBitmap.h"
#include "tests/widgets/styles/ZTexturedStyleFixture.h"
#include "widgets/styles/ZStyleKnobElement.h"

namespace {

constexpr uint32_t kKnobBlack = 0xFF000000u, kKnobGreen = 0xFF00FF00u, kKnobBlue = 0xFF0000FFu, kKnobRed = 0xFFFF0000u;

struct KnobFixture {
  explicit KnobFixture(const std::string& xml, bool isRotator = false, const std::string& root = "")
      : style(ElementStyle(root, {{"film", PngBytes(PositionBitmap({20, 60}))},
                                  {"dot", PngBytes(SolidBitmap({2, 2}, kKnobGreen))},
                                  {"blue", PngBytes(SolidBitmap({20, 20}, kKnobBlue))},
                                  {"red", PngBytes(SolidBitmap({20, 20}, kKnobRed))},
                                  {"wide", PngBytes(SolidBitmap({40, 10}, kKnobRed))}})) {
    knob.Load(*Item(xml), *style, isRotator);
  }
  ZBitmap Paint(double value, double origin = 0.0) {
    ZBitmap target = SolidBitmap({20, 20}, kKnobBlack);
    ZDrawerToZBitmap drawer(&target);
    ZStyleKnobInput input;
    input.size = {20, 20};
    input.hasValue = true;
    input.value = value;
    input.origin = origin;
    knob.Paint(*style, drawer, control, input, ZStyle::kEnabled);
    return target;
  }
  std::unique_ptr<ZTexturedStyle> style;
  ZStyleKnobElement knob;
  ZControl control{nullptr, ZString("k")};
};

}  // namespace

TEST_F(ZTexturedStyleTest, AKnobFilmShowsTheFrameOfTheValue) {
  KnobFixture f(R"(<knob><image><normal><image id="film"/></normal></image></knob>)");
  for (const auto& [value, frame] : {std::pair{0.0, 0}, {0.5, 1}, {1.0, 2}}) {
    const ZBitmap target = f.Paint(value);
    for (int32_t y : {0, 7, 19})
      for (int32_t x : {0, 11, 19})
        EXPECT_EQ(PixelAt(target, x, y), 0xFF000007u | uint32_t(x) << 16 | uint32_t(20 * frame + y) << 8)
            << value << " at " << x << "," << y;
  }
}

TEST_F(ZTexturedStyleTest, APointerTravelsFromTheBottomThroughTheLeft) {
  // Base angle 0: a full circle. Pointer 2x2 at the centre (8, 8) moved by half the half size.
  KnobFixture f(R"(<knob baseangle="0" enablepointer="1"><image><normal><image id="film"/></normal></image>)"
                R"(<selector><normal><image id="dot"/></normal></selector></knob>)");
  struct Case {
    double value;
    int32_t x, y;
  };
  for (const Case& c : {Case{0.0, 8, 13}, {0.25, 3, 8}, {0.5, 8, 3}, {0.75, 13, 8}}) {
    const ZBitmap target = f.Paint(c.value);
    EXPECT_EQ(PixelAt(target, c.x, c.y), kKnobGreen) << c.value;
    EXPECT_EQ(PixelAt(target, c.x + 1, c.y + 1), kKnobGreen) << c.value;
    EXPECT_NE(PixelAt(target, c.x + 2, c.y + 2), kKnobGreen) << c.value;
    EXPECT_NE(PixelAt(target, c.x - 1, c.y - 1), kKnobGreen) << c.value;
  }
}

TEST_F(ZTexturedStyleTest, AnArcRevealsItsImageFromTheStartToTheValue) {
  KnobFixture f(R"(<knob hasarc="1"><image><normal><image id="film"/></normal></image>)"
                R"(<imagearc><normal><image id="red"/></normal></imagearc></knob>)");
  const ZBitmap half = f.Paint(0.5);
  EXPECT_EQ(PixelAt(half, 1, 10), kKnobRed);   // left: inside the travel up to the top
  EXPECT_NE(PixelAt(half, 18, 10), kKnobRed);  // right: beyond the value
  const ZBitmap full = f.Paint(1.0);
  EXPECT_EQ(PixelAt(full, 18, 10), kKnobRed);
}

TEST_F(ZTexturedStyleTest, TheCentreImageIsUsedOnlyForAnOriginOfAHalf) {
  KnobFixture f(R"(<knob hascenterimage="1"><image><normal><image id="red"/></normal></image>)"
                R"(<imagecenter><normal><image id="blue"/></normal></imagecenter></knob>)");
  EXPECT_EQ(f.knob.hasCenterImage, 1);
  EXPECT_EQ(PixelAt(f.Paint(0.3, 0.5), 10, 10), kKnobBlue);
  EXPECT_EQ(PixelAt(f.Paint(0.3, 0.50002), 10, 10), kKnobRed);
  KnobFixture without(R"(<knob hascenterimage="1"><image><normal><image id="red"/></normal></image></knob>)");
  EXPECT_EQ(without.knob.hasCenterImage, 0);
}

TEST_F(ZTexturedStyleTest, KnobAttributesTakeTheirDefaultsAndLimits) {
  KnobFixture knob(R"(<knob/>)");
  EXPECT_EQ(knob.knob.fontLabel, 1);
  EXPECT_DOUBLE_EQ(knob.knob.baseAngle, ZStyleKnobElement::kDefaultBaseAngle);
  EXPECT_EQ(PixelAt(knob.Paint(0.5), 10, 10), kKnobBlack);  // no image: nothing drawn
  KnobFixture rotator(R"(<knob/>)", true);
  EXPECT_EQ(rotator.knob.fontLabel, 4);
  KnobFixture named(R"(<knob fontlabel="LARGE2" fontunits="nonsense"/>)", true);
  EXPECT_EQ(named.knob.fontLabel, 5);
  EXPECT_EQ(named.knob.fontUnits, 0);

  // The value button is at least 60 wide before zooming.
  KnobFixture button(R"(<knob enablevaluebutton="1"><valuebutton><normal><image id="wide"/></normal></valuebutton></knob>)",
                     false, R"(Resize="2")");
  const ZStyleStateImages& normal = button.knob.valueButton.states[0];
  EXPECT_EQ(normal.rectangle.width, 120);
  EXPECT_EQ(normal.images.at(0)->layout.minw, 120);
}
