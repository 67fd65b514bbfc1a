#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "draw/ZDrawerToZBitmap.h"
#include "tests/widgets/styles/ZTexturedStyleFixture.h"
#include "widgets/styles/ZStyleWindowElement.h"

namespace {

constexpr uint32_t kBody = 0xFFFF0000u, kCaption = 0xFF0000FFu, kBlack = 0xFF000000u;

std::unique_ptr<ZStyleWindowElement> LoadWindow(ZTexturedStyle& style, const std::string& xml) {
  auto window = std::make_unique<ZStyleWindowElement>();
  window->Load(*Item(xml), style);
  return window;
}

// Which image shows: the default frame shades the images a little.
uint32_t Shown(uint32_t pixel) {
  if ((pixel >> 16 & 0xFF) > 0xC0) return kBody;
  if ((pixel & 0xFF) > 0xC0) return kCaption;
  return pixel;
}

}  // namespace

TEST_F(ZTexturedStyleTest, CaptionGeometryFollowsTheZoom) {
  struct Case {
    const char* root;
    const char* caption;
    const char* body;
    int32_t band, height, top;
  };
  const Case cases[] = {
      {"", R"(captionheight="20")", "", 20, 20, 0},
      {"", R"(captionheight="20" captionimageheight="16" topborder="3")", "", 16, 20, 3},
      {R"(Resize="1.5")", R"(captionheight="20")", "", 30, 30, 0},
      {R"(Resize="1.5")",
       R"(captionheight="20" captionimageheight="16" contenttopborder="2" contentbottomborder="2" topborder="2")",
       "", 22, 28, 3},
      // Oversampled body: every length is zoomed and divided.
      {"", R"(captionheight="40")", R"(<normal><image id="img" Oversampling="2"/></normal>)", 20, 20, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZTexturedStyle> style = ElementStyle(c.root, {{"img", PngBytes(SolidBitmap({8, 8}, kBody))}});
    std::unique_ptr<ZStyleWindowElement> window = LoadWindow(
        *style, std::string("<w><image>") + c.body + "</image><normalcaption " + c.caption + "/></w>");
    const ZStyleCaptionElement& n = window->captions[1];
    EXPECT_EQ(n.captionImageHeight, c.band) << c.root << c.caption;
    EXPECT_EQ(n.captionHeight, c.height) << c.root << c.caption;
    EXPECT_EQ(n.topBorder, c.top) << c.root << c.caption;
  }
}

TEST_F(ZTexturedStyleTest, CaptionContentBordersBeyondTheImageBordersAreZoomed) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle(R"(Resize="2")");
  std::unique_ptr<ZStyleWindowElement> window = LoadWindow(
      *style, R"(<w><smallcaption rectangleofsx="1" rectangleborderx="3" contentleftborder="6" )"
              R"(contentrightborder="1" contenttopborder="5" contentbottomborder="3" resizebottomborder="1" )"
              R"(captionfont="LARGE1"/></w>)");
  const ZStyleCaptionElement& s = window->captions[0];
  // Without images the rectangle stays as read (ofs 1, border 3): 4 + ScaleX(6 - 4).
  EXPECT_EQ(s.contentLeftBorder, 8);
  EXPECT_EQ(s.contentRightBorder, 1);  // under its edge: as read
  EXPECT_EQ(s.contentTopBorder, 5);    // "resizetopborder" is off by default
  EXPECT_EQ(s.contentBottomBorder, 6);
  EXPECT_EQ(s.captionFont, 4);

  // An absent caption: images none, geometry 0, the three flags 1.
  const ZStyleCaptionElement& l = window->captions[2];
  EXPECT_EQ(l.element.states[0].HasImages(), false);
  EXPECT_EQ(l.captionHeight + l.captionImageHeight + l.topBorder + l.contentLeftBorder, 0);
  EXPECT_EQ(l.captionTextColorBW + l.paintHighCaption + l.centerText, 3);
}

TEST_F(ZTexturedStyleTest, AWindowPaintsItsBodyThenItsCaptionBand) {
  struct Case {
    int32_t captionType;
    const char* flags;
    bool collapsed;
    uint32_t top, below;
  };
  const Case cases[] = {
      {0, "", false, kBody, kBody},
      {2, "", false, kCaption, kBody},
      {2, R"(painthighcaption="0")", false, kCaption, kBody},
      {2, R"(backgroundundercaption="1")", false, kCaption, kBody},
      {2, R"(backgroundundercaption="1")", true, kCaption, kBlack},
      {1, "", false, kBody, kBody},  // the small caption has no images
  };
  std::unique_ptr<ZTexturedStyle> style = ElementStyle(
      "", {{"body", PngBytes(SolidBitmap({8, 8}, kBody))}, {"cap", PngBytes(SolidBitmap({8, 8}, kCaption))}});
  for (const Case& c : cases) {
    std::unique_ptr<ZStyleWindowElement> window = LoadWindow(
        *style, std::string(R"(<w><image><normal><image id="body"/></normal></image><normalcaption captionheight="6" )") +
                    c.flags + R"(><normal><image id="cap"/></normal></normalcaption></w>)");
    ZControl control(nullptr, ZString("w"));
    control.captionType = c.captionType;
    control.SetCollapsedState(c.collapsed);
    ZBitmap target = SolidBitmap({20, 20}, kBlack);
    ZDrawerToZBitmap drawer(&target);
    window->Paint(control, drawer, {0, 0, 19, 19}, ZStyle::kEnabled);
    const std::string what = std::to_string(c.captionType) + c.flags + (c.collapsed ? " collapsed" : "");
    EXPECT_EQ(Shown(PixelAt(target, 10, 0)), c.top) << what;
    EXPECT_EQ(Shown(PixelAt(target, 10, 5)), c.top) << what;
    EXPECT_EQ(Shown(PixelAt(target, 10, 6)), c.below) << what;
    EXPECT_EQ(Shown(PixelAt(target, 10, 19)), c.below) << what;
    EXPECT_EQ(drawer.GetClipRect(), (ZRect{0, 0, 19, 19})) << what;
  }
}
