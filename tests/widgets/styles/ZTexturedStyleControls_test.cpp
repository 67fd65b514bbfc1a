#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZControlDrawer.h"
#include "tests/widgets/styles/ZTexturedStyleFixture.h"
#include "values/ZNumericValue.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/controls/ZTracker.h"

namespace {

constexpr uint32_t kInkBlack = 0xFF000000u, kInkWhite = 0xFFFFFFFFu;
constexpr uint32_t kInkRed = 0xFFFF0000u, kInkGreen = 0xFF00FF00u, kInkBlue = 0xFF0000FFu, kInkGrey = 0xFF808080u;
constexpr uint8_t kE = ZStyle::kEnabled, kF = ZStyle::kFocused, kP = ZStyle::kPressed;

// A control of a given type that reports a fixed paint state.
class ZStatedControl : public ZControl {
 public:
  ZStatedControl(ZControl* parent, int32_t type, uint32_t state, ZPoint extent)
      : ZControl(parent, ZString("c")), paintState(state) {
    controlType = type;
    size = extent;
  }
  uint32_t GetPaintState() override { return paintState; }
  uint32_t paintState;
};

ZBitmap PaintOwn(ZTexturedStyle& style, ZControl& control, uint32_t background) {
  const ZPoint s = control.OccupiedSize();
  ZBitmap target = SolidBitmap({s.x, s.y}, background);
  ZDrawerToZBitmap bitmapDrawer(&target);
  // Captions ask the drawer for the style's services.
  ZControlDrawer drawer(bitmapDrawer, &style, &control, static_cast<uint8_t>(control.GetPaintState()), {0, 0}, s.x,
                        s.y, 0);
  style.PaintControl(control, drawer);
  return target;
}

ZStyleResources SolidImages(std::initializer_list<std::pair<const char*, uint32_t>> colors, ZSize size = {4, 4}) {
  ZStyleResources out;
  for (const auto& [name, color] : colors) out.emplace_back(name, PngBytes(SolidBitmap(size, color)));
  return out;
}

// The images at the size they are painted: a resampled image is shaded at its edges.
ZStyleResources Marks() {
  ZStyleResources out = SolidImages({{"on", kInkRed}, {"off", kInkBlue}, {"grayed", kInkGreen}}, {6, 6});
  out.emplace_back("box", PngBytes(SolidBitmap({20, 10}, kInkGrey)));
  return out;
}

}  // namespace

TEST_F(ZTexturedStyleTest, AButtonPaintsTheStateSetFoundAtTheAlphaOfItsPaintState) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle(
      "", SolidImages({{"red", kInkRed}, {"green", kInkGreen}}, {12, 8}),
      R"(<button><image alpha="255" color="00000000" rectanglecolor="00000000" Disabledalpha="100" Clickedalpha="150" Focusedalpha="200">)"
      R"(<normal><image id="red"/></normal><focused><image id="green"/></focused></image></button>)");
  struct Case {
    uint32_t paintState;
    uint32_t color;
    int32_t alpha;
  };
  const Case cases[] = {
      {0, kInkRed, 100},            // disabled without a disabled set: normal at Disabledalpha
      {kE | kF | kP, kInkGreen, 150},  // pressed without a clicked set: focused at Clickedalpha
      {kE | kF, kInkGreen, 200},
      {kE, kInkRed, 255},
  };
  for (const Case& c : cases) {
    ZStatedControl button(nullptr, ZControl::kButton, c.paintState, {12, 8});
    const uint32_t pixel = PixelAt(PaintOwn(*style, button, kInkBlack), 6, 4);
    const int32_t channel = int32_t(c.color == kInkRed ? pixel >> 16 & 0xFF : pixel >> 8 & 0xFF);
    const int32_t other = int32_t(c.color == kInkRed ? pixel >> 8 & 0xFF : pixel >> 16 & 0xFF);
    EXPECT_LE(std::abs(channel - c.alpha), 1) << c.paintState;
    EXPECT_EQ(other, 0) << c.paintState;
  }
}

TEST_F(ZTexturedStyleTest, AResizableTopLevelWindowGetsItsCornerTriangle) {
  std::unique_ptr<ZTexturedStyle> style =
      ElementStyle("", {}, R"(<window><image borderx="4" bordery="6"><normal linewidth="1"/></image></window>)");
  ZStatedControl window(nullptr, ZControl::kWindow, kE, {40, 30});
  ASSERT_TRUE(window.IsTopLevel());
  window.SetFlag(ZControlFlag::ResizableX, true);
  const ZBitmap plain = PaintOwn(*style, window, kInkWhite);
  EXPECT_EQ(PixelAt(plain, 37, 28), kInkWhite);  // no grip flag: no triangle

  window.SetFlag(ZControlFlag::ShowResizeGrip, true);
  const ZBitmap grip = PaintOwn(*style, window, kInkWhite);
  const int32_t W = 39, H = 29;  // t = 1, s = max(t + 5, 4 * 15 / 10) = 6
  for (ZPoint corner : {ZPoint{W - 6, H - 2}, ZPoint{W - 2, H - 2}, ZPoint{W - 2, H - 6}})
    EXPECT_EQ(PixelAt(grip, corner.x, corner.y), kInkBlack) << corner.x << "," << corner.y;
  EXPECT_EQ(PixelAt(grip, W - 1, H - 2), kInkWhite);
  EXPECT_EQ(PixelAt(grip, W - 2, H - 7), kInkWhite);
  EXPECT_EQ(PixelAt(grip, W - 7, H - 2), kInkWhite);
  EXPECT_EQ(PixelAt(grip, W - 6, H - 3), kInkWhite);  // above the hypotenuse
}

TEST_F(ZTexturedStyleTest, ACheckBoxPaintsTheMarkOfItsStateOrItsOwnImage) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle(
      "", Marks(),
      R"(<checkbox><image alpha="255" color="00000000" rectanglecolor="00000000" borderx="3"><normal><image id="box"/></normal></image>)"
      R"(<on alpha="255" color="00000000" rectanglecolor="00000000"><normal><image id="on"/></normal></on><off alpha="255" color="00000000" rectanglecolor="00000000"><normal><image id="off"/></normal></off>)"
      R"(<grayed alpha="255" color="00000000" rectanglecolor="00000000"><normal><image id="grayed"/></normal></grayed></checkbox>)");
  // m = w = 6, bx = 3: x1 = (6 - 6 + 6 + 1) / 2 = 3; y1 = (10 - 6) / 2 = 2.
  const uint32_t marks[] = {kInkBlue, kInkRed, kInkGreen};
  for (int32_t state = 0; state < 3; ++state) {
    ZCheckBox box(nullptr, ZString("b"), ZCaptionRef{}, ZCheckStateRef::Of(state));
    box.size = {20, 10};
    const ZBitmap painted = PaintOwn(*style, box, kInkBlack);
    EXPECT_EQ(PixelAt(painted, 3, 2), marks[state]) << state;
    EXPECT_EQ(PixelAt(painted, 8, 7), marks[state]) << state;
    for (ZPoint outside : {ZPoint{2, 2}, ZPoint{9, 2}, ZPoint{3, 1}, ZPoint{3, 8}})
      EXPECT_EQ(PixelAt(painted, outside.x, outside.y), kInkGrey) << state;
  }

  // Its own image for the greyed state replaces the mark.
  ZBitmap own = SolidBitmap({5, 5}, kInkWhite);
  ZCheckBox box(nullptr, ZString("b"), ZCaptionRef{}, ZCheckStateRef::Of(2));
  box.size = {20, 10};
  box.grayedImage = ZCaptionRef::FromBitmap(&own, 0);
  box.hasGrayedImage = true;
  const ZBitmap painted = PaintOwn(*style, box, kInkBlack);
  int32_t white = 0, green = 0;
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      white += PixelAt(painted, x, y) == kInkWhite;
      green += PixelAt(painted, x, y) == kInkGreen;
    }
  EXPECT_EQ(green, 0);
  EXPECT_GT(white, 0);
}

TEST_F(ZTexturedStyleTest, InversionComesFromThePaintingElementOrTheParent) {
  std::unique_ptr<ZTexturedStyle> style =
      ElementStyle("", {}, R"(<button><image><normal inversion="1"/></image></button>)");
  const auto inverted = [](const ZControl& c) { return (c.styleBits & ZControl::kStyleInverted) != 0; };

  ZStatedControl parent(nullptr, ZControl::kPanel, kE, {50, 50});
  ZStatedControl label(&parent, ZControl::kStatic, kE, {10, 10});
  ZStatedControl foreign(&parent, 30, kE, {10, 10});
  ZStatedControl button(&parent, ZControl::kButton, kE, {10, 10});
  for (bool parentInverted : {true, false}) {
    parent.styleBits = parentInverted ? ZControl::kStyleInverted : 0;
    for (ZControl* c : {static_cast<ZControl*>(&label), static_cast<ZControl*>(&foreign)}) {
      c->styleBits = parentInverted ? 0 : ZControl::kStyleInverted;
      style->UpdateInversion(*c, kE);
      EXPECT_EQ(inverted(*c), parentInverted);
    }
    style->UpdateInversion(button, kE);
    EXPECT_TRUE(inverted(button));
  }

  // A knob takes its value button's state from the record of its background context, and a
  // context's record only once enabled.
  ZStyleDescription& d = style->Description();
  d.knobs[ZStyleDescription::kPlain].valueButton.states[0].rectangle.inversion = ZInversionModes::NotInverted;
  d.knobs[ZStyleDescription::kInEditor].valueButton.states[0].rectangle.inversion = ZInversionModes::Inverted;
  ZStatedControl editor(nullptr, ZControl::kEditor, kE, {50, 50});
  ZStatedControl panel(&editor, ZControl::kPanel, kE, {50, 50});
  ZStatedControl knobInPanel(&panel, ZControl::kKnob, kE, {20, 20});
  ZStatedControl knobInEditor(&editor, ZControl::kKnob, kE, {20, 20});
  style->UpdateInversion(knobInEditor, kE);
  EXPECT_FALSE(inverted(knobInEditor));
  d.knobUsed[ZStyleDescription::kInEditor] = &d.knobs[ZStyleDescription::kInEditor];
  style->UpdateInversion(knobInEditor, kE);
  EXPECT_TRUE(inverted(knobInEditor));
  style->UpdateInversion(knobInPanel, kE);  // the panel is the nearer background
  EXPECT_FALSE(inverted(knobInPanel));
}

TEST_F(ZTexturedStyleTest, ATrackerHandsItsRecordItsValuesOrTheNoValueSentinel) {
  constexpr uint32_t kPointer = 0xFFFF00FFu;
  ZStyleResources images = SolidImages({{"ptr", kPointer}});
  images.emplace_back("track", PngBytes(SolidBitmap({40, 10}, kInkBlue)));
  std::unique_ptr<ZTexturedStyle> style = ElementStyle(
      "", images,
      R"(<tracker enablepointer="1" resizepointery="0"><image><normal><image id="track"/></normal></image>)"
      R"(<pointer><normal><image id="ptr"/></normal></pointer></tracker>)");
  const auto pointerAt = [&](ZTracker& tracker, int32_t x, bool& none) {
    const ZPoint s = tracker.OccupiedSize();
    ZBitmap target = SolidBitmap({s.x, s.y}, kInkBlack);
    ZDrawerToZBitmap drawer(&target);
    none = style->PaintControl(tracker, drawer);
    return PixelAt(target, x, 5) == kPointer;
  };
  // Travel 2..37 (pointer half width 2): 0.5 at 19.5, so the pointer covers 17..20 and 0 covers 0..3.
  const auto value = [](int32_t n) { return new ZIntValue(ZValueRef<int32_t>::Own(n), 0, 100); };
  bool none = false;
  ZTracker unbound(nullptr, ZString("t"));
  unbound.size = {40, 10};
  constexpr uint8_t kNoButton = static_cast<uint8_t>(~ZValueControl::kShowValueButton);
  unbound.options &= kNoButton;
  EXPECT_FALSE(pointerAt(unbound, 19, none));
  EXPECT_FALSE(pointerAt(unbound, 1, none));

  ZTracker single(nullptr, ZString("t"), value(50), true);
  single.size = unbound.size;
  single.options &= kNoButton;
  EXPECT_TRUE(pointerAt(single, 19, none));
  EXPECT_FALSE(none);  // the record's answer: its pointer is in use
  EXPECT_FALSE(pointerAt(single, 1, none));  // no pointer at the unbound start

  ZTracker range(nullptr, ZString("t"), value(0), true, value(50), true);
  range.size = unbound.size;
  range.options &= kNoButton;
  EXPECT_TRUE(pointerAt(range, 1, none));
  EXPECT_TRUE(pointerAt(range, 19, none));

  // The tracker services come from the same record.
  EXPECT_DOUBLE_EQ(style->GetTrackerValueAt(single, 19),
                   style->Description().tracker.GetValueAt(*style, {0, 0, 39, 9}, 19, false));
  EXPECT_TRUE(style->GetTrackerRect(single).IsEmpty());
}

TEST_F(ZTexturedStyleTest, AScrollBarUnderADarkParentTakesTheDarkPairAndPaintsItsThumb) {
  ZStyleResources images;
  for (auto [name, color] : {std::pair{"track", kInkRed}, {"trackdark", kInkBlue}, {"loc", kInkGreen}, {"locdark", kInkWhite}})
    images.emplace_back(name, PngBytes(SolidBitmap({100, 12}, color)));
  constexpr const char* kFlat = R"(alpha="255" color="00000000" rectanglecolor="00000000")";
  const std::string part = std::string("<normal ") + kFlat + "><image id=\"";
  std::unique_ptr<ZTexturedStyle> style = ElementStyle(
      "", images,
      "<hscrollbar><image>" + part + "track\"/></normal></image><imagedark>" + part +
          "trackdark\"/></normal></imagedark><locator>" + part + "loc\"/></normal></locator><locatordark>" + part +
          "locdark\"/></normal></locatordark></hscrollbar>");
  const auto dark = [&](ZControl& parent) {
    const uint32_t c = style->GetColor(1, &parent, static_cast<uint8_t>(parent.GetPaintState()));
    return (c >> 16 & 0xFF) < 128 && (c >> 8 & 0xFF) < 128 && (c & 0xFF) < 128;
  };
  ZStatedControl parent(nullptr, ZControl::kPanel, kE, {200, 100});
  std::vector<bool> seen;
  for (uint8_t bits : {uint8_t{0}, ZControl::kStyleInverted}) {
    parent.styleBits = bits;
    ZScrollBar bar(&parent, ZString("bar"), 1, 0, 99, 0, 50);
    bar.size = {100, 12};
    const bool isDark = dark(parent);
    seen.push_back(isDark);
    const ZBitmap painted = PaintOwn(*style, bar, kInkBlack);
    ASSERT_GT(bar.ThumbEnd(), bar.ThumbStart());
    EXPECT_EQ(PixelAt(painted, bar.ThumbStart(), 6), isDark ? kInkWhite : kInkGreen);
    EXPECT_EQ(PixelAt(painted, bar.ThumbEnd(), 6), isDark ? kInkWhite : kInkGreen);
    EXPECT_EQ(PixelAt(painted, bar.ThumbEnd() + 1, 6), isDark ? kInkBlue : kInkRed);
  }
  EXPECT_NE(seen[0], seen[1]);  // both pairs were met
}

TEST_F(ZTexturedStyleTest, CaptionHeightsAndCollapsedSizesComeFromTheCaptionElement) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle(
      "", {},
      R"(<window><normalcaption captionheight="20" topborder="3"/></window>)"
      R"(<panel><normalcaption captionheight="14" backgroundundercaption="1"/></panel>)");
  EXPECT_EQ(style->GetCaptionHeight(ZControl::kWindow, 2, false), 23);
  EXPECT_EQ(style->GetCaptionHeight(ZControl::kWindow, 2, true), 20);
  EXPECT_EQ(style->GetCaptionHeight(ZControl::kWindow, 0, false), 0);
  EXPECT_EQ(style->GetCaptionHeight(ZControl::kButton, 2, false), 0);
  EXPECT_EQ(style->GetCaptionElement(ZControl::kMenu, 4), nullptr);

  const int32_t by = style->GetMetric(ZStyle::kWindowBorderSizeY);
  struct Case {
    int32_t type, captionType;
    ZPoint collapsed;
  };
  const Case cases[] = {
      {ZControl::kWindow, 0, {0, 2 * by}},  // no caption element
      {ZControl::kStatic, 2, {0, 2 * by}},
      {ZControl::kWindow, 2, {0, 20 + by}},
      {ZControl::kPanel, 2, {0, 14}},  // the background lies under the caption
  };
  for (const Case& c : cases) {
    ZStatedControl control(nullptr, c.type, kE, {50, 50});
    control.windowFrame = true;  // borders from the window metrics
    control.captionType = c.captionType;
    EXPECT_EQ(style->GetCollapsedSize(control), c.collapsed) << c.type << " " << c.captionType;
  }
}

TEST_F(ZTexturedStyleTest, BarsAreAtLeastTheirElementsSize) {
  ZStyleResources images;
  for (auto [name, size] : {std::pair{"h", ZSize{30, 14}}, {"v", ZSize{10, 40}}, {"p", ZSize{50, 9}}})
    images.emplace_back(name, PngBytes(SolidBitmap(size, kInkGrey)));
  const auto image = [](const char* id) {
    return std::string("<image><normal><image id=\"") + id + "\"/></normal></image>";
  };
  std::unique_ptr<ZTexturedStyle> style =
      ElementStyle("", images,
                   "<hscrollbar scrollbarsize=\"16\">" + image("h") + "</hscrollbar><vscrollbar>" + image("v") +
                       "</vscrollbar><progressbar>" + image("p") + "</progressbar>");
  struct Case {
    int32_t type;
    ZPoint client, window;
  };
  // Scroll bars: no frame, the thickness and the track image's size as minimums. The progress
  // bar: its frame of 2 on each side, then its image's size as the minimum.
  for (const Case& c : {Case{ZControl::kHScrollBar, {5, 5}, {30, 16}}, Case{ZControl::kHScrollBar, {200, 3}, {200, 16}},
                        Case{ZControl::kVScrollBar, {5, 5}, {12, 40}}, Case{ZControl::kVScrollBar, {20, 90}, {20, 90}},
                        Case{ZControl::kProgressBar, {10, 20}, {50, 24}},
                        Case{ZControl::kProgressBar, {100, 2}, {104, 9}}}) {
    ZStatedControl control(nullptr, c.type, kE, {1, 1});
    EXPECT_EQ(style->GetWindowSize(control, c.client, 0), c.window) << c.type << " " << c.client.x;
  }
}
