#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "draw/ZDrawerToZBitmap.h"
#include "tests/widgets/styles/ZTexturedStyleFixture.h"
#include "widgets/styles/ZStyleTrackerElement.h"

namespace {

constexpr uint32_t kTrackInk = 0xFF0000FFu, kSelectorInk = 0x8000FF00u, kPointerInk = 0xFFFF0000u,
                   kButtonInk = 0xFFFFFF00u, kTrackerBack = 0xFF000000u;

struct TrackerFixture {
  explicit TrackerFixture(const std::string& xml, const std::string& root = "")
      : style(ElementStyle(root, {{"track", PngBytes(SolidBitmap({8, 8}, kTrackInk))},
                                  {"sel", PngBytes(SolidBitmap({8, 8}, kSelectorInk))},
                                  {"ptr", PngBytes(SolidBitmap({4, 4}, kPointerInk))},
                                  {"vb", PngBytes(SolidBitmap({80, 10}, kButtonInk))}})) {
    tracker.Load(*Item(xml), *style);
  }
  std::unique_ptr<ZTexturedStyle> style;
  ZStyleTrackerElement tracker;
};

constexpr const char* kPlainTracker =
    R"(<tracker bordersize="2"><image><normal><image id="track"/></normal></image>)"
    R"(<selector><normal><image id="sel"/></normal></selector>)";

// The track image, under the default frame's light shading.
bool IsTrack(uint32_t pixel) { return (pixel & 0xFF) > 0xC0 && (pixel >> 8 & 0xFF) == 0; }

}  // namespace

TEST_F(ZTexturedStyleTest, TrackerGeometryPlacesTheValueButtonAndTheTravel) {
  TrackerFixture f(R"(<tracker enablevaluebutton="1" bordersize="3" valuebordersize="1">)"
                   R"(<valuebutton width="80"/></tracker>)");
  struct Case {
    int32_t width;
    bool shown;
  };
  for (const Case& c : {Case{100, false}, {103, false}, {104, true}}) {
    const auto g = f.tracker.GetGeometry(*f.style, {0, 0, c.width - 1, 19}, true);
    EXPECT_EQ(!g.valueButton.IsEmpty(), c.shown) << c.width;
    const int32_t right = c.shown ? c.width - 1 - 80 - 1 : c.width - 1;
    if (c.shown) {
      EXPECT_EQ(g.valueButton, (ZRect{c.width - 1 - 80, 0, c.width - 1, 19}));
    }
    EXPECT_EQ(g.track, (ZRect{3, 0, right - 3, 19})) << c.width;
    EXPECT_EQ(g.start, 4);
    EXPECT_EQ(g.end, right - 4);
  }
  // Unclamped outside the travel.
  EXPECT_LT(f.tracker.GetValueAt(*f.style, {0, 0, 99, 19}, 0, true), 0.0);
  EXPECT_GT(f.tracker.GetValueAt(*f.style, {0, 0, 99, 19}, 99, true), 1.0);
  EXPECT_DOUBLE_EQ(f.tracker.GetValueAt(*f.style, {0, 0, 99, 19}, 4, true), 0.0);

  // A vertical button is at least ScaleY(16) high; the track runs upwards.
  TrackerFixture v(R"(<tracker enablevaluebutton="1"><valuebutton height="5"/></tracker>)", R"(Resize="2")");
  v.tracker.vertical = 1;
  const auto g = v.tracker.GetGeometry(*v.style, {0, 0, 19, 99}, true);
  EXPECT_EQ(g.valueButton, (ZRect{0, 99 - 32, 19, 99}));
  EXPECT_EQ(g.start, 99 - 33);
  EXPECT_EQ(g.end, 0);
  EXPECT_EQ(v.tracker.valueButton.states[0].rectangle.width, 120);  // 60 zoomed
}

TEST_F(ZTexturedStyleTest, TheSelectorCoversTheSelectedRange) {
  struct Case {
    const char* extra;
    double first, second;
    int32_t selectedTo;  // last selected column
    bool trackUnder;
  };
  constexpr double none = ZStyleTrackerElement::kNoValue;
  // Track 2..37 (border 2): travel 2 to 37, span 34.
  const Case cases[] = {
      {"", none, 0.0, 2, false},
      {"", none, 1.0, 36, false},
      {R"(selectoroverlay="1")", none, 0.5, 19, true},
  };
  for (const Case& c : cases) {
    TrackerFixture f(std::string(kPlainTracker).replace(9, 0, std::string(" ") + c.extra + " ") + "</tracker>");
    ZBitmap target = SolidBitmap({40, 10}, kTrackerBack);
    ZDrawerToZBitmap drawer(&target);
    ZControl control(nullptr, ZString("t"));
    EXPECT_TRUE(f.tracker.Paint(*f.style, control, drawer, c.first, c.second, {0, 0, 39, 9}, ZStyle::kEnabled, false));
    const std::string what = std::string(c.extra) + " " + std::to_string(c.second);
    EXPECT_EQ(PixelAt(target, 1, 5), kTrackerBack) << what;  // the border is not painted
    // The half-transparent selector shows the track under it only as an overlay.
    for (int32_t x : {2, c.selectedTo}) {
      const uint32_t p = PixelAt(target, x, 5);
      EXPECT_GT(p >> 8 & 0xFF, 0x40u) << what << " at " << x;
      EXPECT_EQ((p & 0xFF) != 0, c.trackUnder) << what << " at " << x;
    }
    EXPECT_TRUE(IsTrack(PixelAt(target, c.selectedTo + 1, 5))) << what;
    EXPECT_TRUE(IsTrack(PixelAt(target, 37, 5))) << what;
    EXPECT_EQ(PixelAt(target, 38, 5), kTrackerBack) << what;
    EXPECT_EQ(drawer.GetClipRect(), (ZRect{0, 0, 39, 9}));
  }
}

TEST_F(ZTexturedStyleTest, PointersAreDrawnForBoundValuesButNotOnProgressBars) {
  TrackerFixture f(std::string(kPlainTracker).replace(9, 0, R"( enablepointer="1" resizepointery="0" )") +
                   R"(<pointer><normal><image id="ptr"/></normal></pointer></tracker>)");
  ZControl control(nullptr, ZString("t"));
  const auto paint = [&](double first, double second) {
    ZBitmap target = SolidBitmap({40, 10}, kTrackerBack);
    ZDrawerToZBitmap drawer(&target);
    const bool none = f.tracker.Paint(*f.style, control, drawer, first, second, {0, 0, 39, 9}, ZStyle::kEnabled, true);
    return std::pair{none, target};
  };
  // Travel 4..35 (pointer half width 2), span 30: value 0.5 at 19, pointer columns 17..20.
  auto [none, target] = paint(ZStyleTrackerElement::kNoValue, 0.5);
  EXPECT_FALSE(none);
  EXPECT_EQ(PixelAt(target, 17, 3), kPointerInk);
  EXPECT_EQ(PixelAt(target, 20, 6), kPointerInk);
  EXPECT_NE(PixelAt(target, 21, 6), kPointerInk);
  EXPECT_NE(PixelAt(target, 4, 5), kPointerInk);  // no pointer at the unbound start

  control.controlType = ZControl::kProgressBar;
  auto [noneOnBar, bar] = paint(0.0, 0.5);
  EXPECT_TRUE(noneOnBar);
  EXPECT_NE(PixelAt(bar, 17, 3), kPointerInk);

  TrackerFixture off(std::string(kPlainTracker).replace(9, 0, R"( resizepointery="0" )") +
                     R"(<pointer><normal><image id="ptr"/></normal></pointer></tracker>)");
  EXPECT_EQ(off.tracker.resizePointerY, 1);  // not read without pointer
}
