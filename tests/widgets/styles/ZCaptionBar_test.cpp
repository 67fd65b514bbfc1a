#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZButtonBase.h"
#include "gui/ZControlDrawer.h"
#include "gui/ZInputEvent.h"
#include "gui/ZToolButton.h"
#include "gui/layouts/ZLayout.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/gui/ZWindowsFixture.h"
#include "tests/widgets/styles/ZTexturedStyleFixture.h"
#include "widgets/styles/ZCaptionBar.h"

namespace {

constexpr uint32_t kGrey = 0xFF808080u;

std::unique_ptr<ZTexturedStyle> CaptionStyle(const std::string& captionAttributes = "") {
  return ElementStyle("", {},
                      R"(<window><normalcaption captionheight="20" captionimageheight="20" contentleftborder="3" )"
                      R"(contentrightborder="5" captiontextcolorbw="1" )" +
                          captionAttributes + R"(/></window>)"
                      R"(<panel><normalcaption captionheight="14" captionimageheight="14"/></panel>)");
}

ZCaptionDecoration* DecorationOf(ZControl& control) {
  return static_cast<ZCaptionDecoration*>(control.extensions.GetOwned(ZControl::kStyleDecorationTag));
}

std::vector<std::string> ShownNames(const ZCaptionPanel& bar) {
  std::vector<std::string> names;
  for (const ZControl* child : bar.children) {
    if (child->HasFlag(ZControlFlag::Visible)) names.push_back(child->id.ToUtf8());
  }
  return names;
}

class ZCaptionBarTest : public ZTexturedStyleTest {
 protected:
  void SetUp() override {
    window.controlType = ZControl::kWindow;
    window.captionType = ZControl::kNormalCaption;
    window.size = {200, 100};
    window.SetFlag(ZControlFlag::ResizableX, true);
    window.ownStyle = style.get();
  }
  std::unique_ptr<ZTexturedStyle> style = CaptionStyle();
  ZControl window{nullptr, ZString("w")};
};

}  // namespace

TEST_F(ZCaptionBarTest, AttachingTwiceKeepsOneBarWithOneSetOfButtons) {
  ZToolButton* late = new ZToolButton(ZString("Late"), ZCaptionRef::FromText("L", 24), false, nullptr);
  ZToolButton* early = new ZToolButton(ZString("Early"), ZCaptionRef::FromText("E", 24), false, nullptr);
  late->order = 20;
  early->order = 10;
  window.AddSubObject(std::unique_ptr<ZToolButton>(late));
  window.AddSubObject(std::unique_ptr<ZToolButton>(early));

  EXPECT_EQ(style->AttachDecoration(window), 1);
  ZCaptionDecoration* first = DecorationOf(window);
  ASSERT_NE(first, nullptr);
  const size_t children = first->bar->children.size();
  EXPECT_EQ(style->AttachDecoration(window), 1);
  EXPECT_EQ(DecorationOf(window), first);
  EXPECT_EQ(first->bar->children.size(), children);
  // The tool buttons by order, then the standard buttons the flags allow (the window is not
  // collapsable).
  EXPECT_EQ(ShownNames(*first->bar),
            (std::vector<std::string>{"Dummy", "Early", "Late", "Minimize", "Maximize", "Close"}));
  EXPECT_EQ(first->buttonCount, 5);
  EXPECT_EQ(first->bar->layouts.back()->Controls().size(), 6u);
  EXPECT_EQ(first->bar->layouts.back()->Controls()[1], early->frameButton);
  EXPECT_EQ(style->GetCaptionSubControl(*early), early->frameButton);
  EXPECT_EQ(first->bar->position, (ZPoint{3, 0}));
  EXPECT_EQ(first->bar->size, (ZPoint{192, 20}));

  style->RemoveDecoration(window);
  EXPECT_EQ(DecorationOf(window), nullptr);
  EXPECT_EQ(window.children.size(), 0u);
  EXPECT_EQ(early->frameButton, nullptr);
  EXPECT_EQ(style->GetCaptionSubControl(*early), nullptr);
}

TEST_F(ZCaptionBarTest, AControlDestroyedWithItsBarAndToolButtonsFreesEachOnce) {
  auto owner = std::make_unique<ZControl>(nullptr, ZString("o"));
  owner->controlType = ZControl::kPanel;
  owner->captionType = ZControl::kNormalCaption;
  owner->ownStyle = style.get();
  owner->AddSubObject(std::make_unique<ZToolButton>(ZString("T"), ZCaptionRef::FromText("T", 24), false, nullptr));
  style->AttachDecoration(*owner);
  ASSERT_NE(DecorationOf(*owner), nullptr);
  owner.reset();  // no style release first: the sanitizers see any second free
}

TEST_F(ZCaptionBarTest, WithoutCaptionTypeNothingIsMadeAndAnExistingBarHides) {
  window.captionType = 0;
  EXPECT_EQ(style->AttachDecoration(window), 1);
  EXPECT_EQ(DecorationOf(window), nullptr);
  EXPECT_TRUE(window.children.empty());

  window.captionType = ZControl::kNormalCaption;
  style->AttachDecoration(window);
  window.captionType = 0;
  style->AttachDecoration(window);
  ASSERT_NE(DecorationOf(window), nullptr);
  EXPECT_FALSE(DecorationOf(window)->bar->HasFlag(ZControlFlag::Visible));
}

TEST_F(ZCaptionBarTest, WithoutCaptionFlagsTheTitleAreaSpansTheBar) {
  window.titleOptions = 0;
  style->AttachDecoration(window);
  ZCaptionPanel& bar = *DecorationOf(window)->bar;
  EXPECT_EQ(ShownNames(bar), std::vector<std::string>{"Dummy"});
  bar.ComputePlacement();
  EXPECT_EQ(bar.titleArea->size.x, bar.size.x);
  // The bar keeps the inversion its caption painting set; an ordinary child copies its parent's.
  const auto inverted = [](const ZControl& c) { return (c.styleBits & ZControl::kStyleInverted) != 0; };
  for (const bool on : {true, false}) {
    window.styleBits = on ? 0 : ZControl::kStyleInverted;
    bar.styleBits = on ? ZControl::kStyleInverted : 0;
    style->UpdateInversion(bar, ZStyle::kEnabled);
    EXPECT_EQ(inverted(bar), on);
    style->UpdateInversion(*bar.titleArea, ZStyle::kEnabled);
    EXPECT_EQ(inverted(*bar.titleArea), on);
  }
}

TEST_F(ZCaptionBarTest, ApplyingAndReleasingTheStyleAttachesAndRemovesTheBar) {
  window.ApplyStyle();
  ASSERT_NE(DecorationOf(window), nullptr);
  window.ReleaseStyle();
  EXPECT_EQ(DecorationOf(window), nullptr);
  EXPECT_TRUE(window.children.empty());
}

TEST_F(ZCaptionBarTest, DoubleClickCollapsesAndRestoresACollapsableControl) {
  window.SetFlag(ZControlFlag::Collapsable, true);
  style->AttachDecoration(window);
  ZCaptionPanel& bar = *DecorationOf(window)->bar;
  ZInputEvent click;
  click.type = ZInputEvent::kLeftDoubleClick;
  EXPECT_EQ(bar.OnEvent(click), 1);
  EXPECT_TRUE(window.IsCollapsed());
  bar.OnEvent(click);
  EXPECT_FALSE(window.IsCollapsed());
}

using ZCaptionWindowTest = ZWindowsTest;

TEST_F(ZCaptionWindowTest, DoubleClickTogglesMaximizedAndWithCtrlRestoresAndFits) {
  ZLoggedControl& w = Window("w", nullptr, {400, 300});
  w.SetFlag(ZControlFlag::ResizableX, true);
  w.SetFlag(ZControlFlag::ResizableY, true);
  w.minClientSize = {60, 30};
  ZTexturedStyle::OnCaptionDoubleClick(w, 0);
  EXPECT_TRUE(w.IsMaximized());
  ZTexturedStyle::OnCaptionDoubleClick(w, 0);
  EXPECT_FALSE(w.IsMaximized());

  w.Maximize();
  ASSERT_TRUE(w.IsMaximized());
  ZTexturedStyle::OnCaptionDoubleClick(w, ZInputEvent::kCtrl);
  EXPECT_FALSE(w.IsMaximized());
  EXPECT_EQ(w.size, w.minimalSize);  // fitted, not grown back to 400 x 300
  EXPECT_LT(w.size.x, 400);
}

TEST_F(ZCaptionBarTest, CollapsedSizeMeasuresTheBar) {
  window.titleOptions = 0;
  style->AttachDecoration(window);
  const ZPoint collapsed = style->GetCollapsedSize(window);
  EXPECT_EQ(collapsed.x, DecorationOf(window)->bar->minimalSize.x);
  EXPECT_GE(collapsed.x, 3 + 5 + 8);  // both content borders and the title area's 8
}

TEST_F(ZCaptionBarTest, ACaptionWiderThanTheTitleAreaStartsAtItsLeftAndANarrowOneIsCentred) {
  struct Case {
    const char* title;
    int32_t barWidth;
    bool centred;
  };
  const Case cases[] = {{"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 60, false}, {"I", 200, true}};
  for (const Case& c : cases) {
    ZControl w(nullptr, ZString("w"));
    w.controlType = ZControl::kWindow;
    w.captionType = ZControl::kNormalCaption;
    w.titleOptions = 0;
    w.titleText = ZString::FromUtf8(c.title);
    w.size = {c.barWidth + 8, 40};
    w.ownStyle = style.get();
    style->AttachDecoration(w);
    ZCaptionPanel& bar = *DecorationOf(w)->bar;
    bar.ComputePlacement();
    ZBitmap target = SolidBitmap({w.size.x, w.size.y}, kGrey);
    ZDrawerToZBitmap bitmapDrawer(&target);
    ZControlDrawer drawer(bitmapDrawer, style.get(), &w, 0, {0, 0}, w.size.x, w.size.y, 0);
    style->PaintCaption(w, drawer);
    int32_t left = -1, right = -1;
    for (int32_t x = 0; x < w.size.x; ++x) {
      for (int32_t y = 0; y < 20; ++y) {
        if (PixelAt(target, x, y) != kGrey) {
          if (left < 0) left = x;
          right = x;
        }
      }
    }
    ASSERT_GE(left, 0) << c.title;
    const int32_t x1 = bar.position.x + bar.titleArea->position.x;
    const int32_t x2 = x1 + bar.titleArea->size.x - 1;
    if (c.centred) {
      EXPECT_NEAR(left - x1, x2 - right, 2) << c.title;
    } else {
      EXPECT_LE(left, x1 + 1) << c.title;
      EXPECT_LE(right, x2) << c.title;  // clipped to the title area
    }
  }
}

namespace {

// The caption bar of a 200 x 40 window with the title, painted over grey.
ZBitmap PaintTitle(ZTexturedStyle& style, const char* title, uint8_t styleBits, bool enabled) {
  ZControl w(nullptr, ZString("w"));
  w.controlType = ZControl::kWindow;
  w.captionType = ZControl::kNormalCaption;
  w.titleOptions = 0;
  w.titleText = ZString::FromUtf8(title);
  w.size = {208, 40};
  w.styleBits = styleBits;
  w.SetFlag(ZControlFlag::Enabled, enabled);
  w.ownStyle = &style;
  style.AttachDecoration(w);
  DecorationOf(w)->bar->ComputePlacement();
  ZBitmap target = SolidBitmap({w.size.x, w.size.y}, kGrey);
  ZDrawerToZBitmap bitmapDrawer(&target);
  ZControlDrawer drawer(bitmapDrawer, &style, &w, 0, {0, 0}, w.size.x, w.size.y, 0);
  style.PaintCaption(w, drawer);
  EXPECT_EQ(w.styleBits, styleBits) << "restored";
  return target;
}

// How far the red channel strays from the grey at most.
int32_t LargestDeviation(const ZBitmap& bitmap) {
  int32_t most = 0;
  for (int32_t i = 0; i < bitmap.Width() * bitmap.Height(); ++i)
    most = std::max(most, std::abs(int32_t((bitmap.Pixels()[i] >> 16) & 0xFF) - 128));
  return most;
}

TEST_F(ZCaptionBarTest, TheTitleTakesTheStylesStateAlphasAndTheCaptionsOwnUpperCaseBit) {
  const std::unique_ptr<ZTexturedStyle> faded = ElementStyle(
      R"(EnableUpperCase="1")", {},
      R"(<colors disabledalpha="0.5"/><window><normalcaption captionheight="20" )"
      R"(captionimageheight="20" contentleftborder="3" contentrightborder="5" )"
      R"(captiontextcolorbw="1"/></window>)");
  // Black or white text over grey: a disabled window's title at half its alpha.
  const int32_t shown = LargestDeviation(PaintTitle(*faded, "Title", 0, true));
  const int32_t disabled = LargestDeviation(PaintTitle(*faded, "Title", 0, false));
  EXPECT_GE(shown, 120);
  EXPECT_NEAR(disabled, shown / 2, 3);
  // The caption's bit upper-cases the title; the control's own bit does not.
  const ZBitmap capitals = PaintTitle(*faded, "ABC", 0, true);
  EXPECT_TRUE(SamePixels(PaintTitle(*faded, "abc", ZControl::kStyleCaptionUpperCase, true), capitals));
  EXPECT_FALSE(SamePixels(PaintTitle(*faded, "abc", ZControl::kStyleUpperCase, true), capitals));
}

}  // namespace
