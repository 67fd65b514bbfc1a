#include "widgets/controls/ZXYPad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draw/ZDrawerToZBitmap.h"
#include "tests/widgets/controls/ZValueControlFixture.h"
#include "widgets/lists/ZListKeys.h"

namespace {

// The pad's weights are the blending's: one function, not a copy.
static_assert(&ZXYPad::ComputePointWeights == &ZXYPadPoints::ComputePointWeights);
static_assert(&ZXYPad::GetPointPositions == &ZXYPadPoints::GetPointPositions);

// Notes the weight lines: where they start and the alpha they were drawn at.
class LineDrawer : public ZDrawerToZBitmap {
 public:
  explicit LineDrawer(ZBitmap* target) : ZDrawerToZBitmap(target) {}
  using ZDrawerToZBitmap::Line;
  void Line(ZPoint from, ZPoint to, const ZPen& pen) override {
    lines.push_back({from, to, pen.color >> 24});
    ZDrawerToZBitmap::Line(from, to, pen);
  }
  struct Stroke {
    ZPoint from, to;
    uint32_t alpha;
  };
  std::vector<Stroke> lines;
};

class ZXYPadTest : public ZValueControlFixture {
 protected:
  // A pad over two probes (0..1000, at 500), placed at (0, 0).
  ZXYPad& Pad(ZPoint extent, int32_t points = 4, const char* xName = "", const char* yName = "") {
    x = new ZProbeValue();
    y = new ZProbeValue();
    return Make<ZXYPad>({0, 0}, extent, ZString::FromCString(xName), x, ZString::FromCString(yName),
                        y, true, true, points);
  }
  void Move(ZXYPad& pad, ZPoint to, uint8_t modifiers = 0) {
    fake.SetCursorScreenPos(to.x, to.y);
    Send(pad, ZInputEvent::kMouseMove, to, modifiers | ZInputEvent::kLeftButton);
  }
  double X() const { return x->GetNormalized(); }
  double Y() const { return y->GetNormalized(); }

  ZProbeValue* x = nullptr;
  ZProbeValue* y = nullptr;
};

TEST(ZXYPadWeights, CornersAreBilinearAndCircleWeightsFollowTheDrawnPoints) {
  double w[8] = {};
  ZXYPad::ComputePointWeights(4, {0.25, 0.25}, w, nullptr, 2.0);
  EXPECT_DOUBLE_EQ(w[0], 0.5625);
  EXPECT_DOUBLE_EQ(w[1], 0.1875);
  EXPECT_DOUBLE_EQ(w[2], 0.1875);
  EXPECT_DOUBLE_EQ(w[3], 0.0625);

  ZXYPadPoint points[5];
  ZXYPad::GetPointPositions(5, points);
  ZXYPad::ComputePointWeights(5, points[0], w, nullptr, 2.0);
  EXPECT_GT(w[0], 1.0 - 1e-9);
  for (int i = 1; i < 5; ++i) EXPECT_LT(w[i], 1e-9);

  ZXYPadPoint three[3];
  ZXYPad::GetPointPositions(3, three);
  EXPECT_NEAR(three[0].x, 0.5, 1e-12);  // top centre
  EXPECT_NEAR(three[0].y, 0.0, 1e-12);
  EXPECT_LT(three[1].x, 0.5);  // then bottom left
  EXPECT_NEAR(three[1].y, 0.75, 1e-12);
}

TEST_F(ZXYPadTest, ThePictureNormalisesTheWeightsToTheStrongestPoint) {
  ZXYPad& pad = Pad({101, 101});
  pad.layoutFlags = 0;  // Y down, no axes
  pad.displayFlags = 0;
  x->SetNormalized(0.25);
  y->SetNormalized(0.25);
  ZBitmap target(ZSize{101, 101});
  LineDrawer drawer(&target);
  const ZPoint handle = pad.PaintPad(drawer, 0xFF000000u, false, false);
  EXPECT_EQ(handle, (ZPoint{25, 25}));
  ASSERT_EQ(drawer.lines.size(), 4u);
  // 1, 1/3, 1/3, 1/9 of 255, truncated.
  const uint32_t alphas[4] = {255, 85, 85, 28};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(drawer.lines[i].alpha, alphas[i]) << "corner " << i;
    EXPECT_EQ(drawer.lines[i].to, handle);
  }
  EXPECT_EQ(drawer.lines[3].from, (ZPoint{101, 101}));
}

TEST_F(ZXYPadTest, TheHalvesSplitAtTheDiagonalThroughTheTopRightCorner) {
  ZXYPad& pad = Pad({100, 100});
  struct Case {
    ZPoint at;
    bool y;
  };
  // (y - 0) < (99 - x) edits Y; on the line itself X.
  for (const Case& c : {Case{{49, 49}, true}, Case{{49, 50}, false}, Case{{50, 50}, false},
                        Case{{0, 98}, true}, Case{{0, 99}, false}}) {
    x->steps.clear();
    y->steps.clear();
    Send(pad, ZInputEvent::kMouseWheel, c.at, 0, 0, 120);
    EXPECT_EQ(y->steps.size(), c.y ? 1u : 0u) << c.at.x << "," << c.at.y;
    EXPECT_EQ(x->steps.size(), c.y ? 0u : 1u) << c.at.x << "," << c.at.y;
  }
}

TEST_F(ZXYPadTest, TheWheelStepsFourPerNotchAtLeastOne) {
  ZXYPad& pad = Pad({100, 100});
  for (int32_t delta : {60, -240, 120, -1}) Send(pad, ZInputEvent::kMouseWheel, {90, 90}, 0, 0, delta);
  EXPECT_EQ(x->steps, (std::vector<int32_t>{4, -8, 4, -4}));
  Send(pad, ZInputEvent::kMouseWheel, {90, 90}, kCtrl, 0, 120);
  EXPECT_EQ(x->steps.size(), 4u) << "a modifier leaves the wheel to the base";
}

TEST_F(ZXYPadTest, DragsMoveByAtLeastTwoHundredPixelsPerRange) {
  struct Case {
    const char* name;
    ZPoint extent;
    uint8_t modifiers;
    int32_t dx;
    double want;
  };
  for (const Case& c : {Case{"narrow", {100, 100}, 0, 10, 0.05},
                        Case{"wide", {400, 400}, 0, 40, 0.1},
                        Case{"ctrl", {200, 200}, kCtrl, 200, 0.2}}) {
    SCOPED_TRACE(c.name);
    ZXYPad& pad = Pad(c.extent);
    x->SetNormalized(0.5);
    const size_t warps = Warps().size();
    Send(pad, ZInputEvent::kLeftDown, {0, 0}, c.modifiers);
    Move(pad, {c.dx, 0}, c.modifiers);
    EXPECT_NEAR(X(), 0.5 + c.want, 1e-12);
    EXPECT_NEAR(Y(), 0.5, 1e-12);
    EXPECT_EQ(Warps().size(), warps + 1) << "the pointer goes back to the anchor";
    Send(pad, ZInputEvent::kLeftUp, {0, 0});
    delete &pad;
  }
  // Touch input never moves the pointer: the anchor follows the finger.
  ZXYPad& pad = Pad({100, 100});
  const size_t warps = Warps().size();
  Send(pad, ZInputEvent::kLeftDown, {0, 0});
  for (int32_t to : {10, 20}) {
    ZInputEvent touch = Event(ZInputEvent::kMouseMove, {to, 0}, ZInputEvent::kLeftButton);
    touch.synthesized = 1;
    pad.DeliverEvent(touch, false);
  }
  EXPECT_NEAR(X(), 0.6, 1e-12);
  EXPECT_EQ(Warps().size(), warps);
}

TEST_F(ZXYPadTest, YPointsUpAndAltAtThePressKeepsOneAxis) {
  ZXYPad& pad = Pad({100, 100});
  Send(pad, ZInputEvent::kLeftDown, {10, 10});
  Move(pad, {10, 0});  // ten pixels up
  EXPECT_NEAR(Y(), 0.55, 1e-12);
  Send(pad, ZInputEvent::kLeftUp, {10, 0});

  Send(pad, ZInputEvent::kLeftDown, {10, 10}, kAlt);  // upper half: Y only
  Move(pad, {30, 0}, kAlt);
  EXPECT_NEAR(X(), 0.5, 1e-12);
  EXPECT_NEAR(Y(), 0.6, 1e-12);
  Send(pad, ZInputEvent::kLeftUp, {30, 0});

  Send(pad, ZInputEvent::kLeftDown, {90, 90}, kAlt);  // lower half: X only
  Move(pad, {70, 70});
  EXPECT_NEAR(X(), 0.4, 1e-12);
  EXPECT_NEAR(Y(), 0.6, 1e-12);
}

TEST_F(ZXYPadTest, EscapeRestoresTheStartAndTheDragGoesOn) {
  ZXYPad& pad = Pad({100, 100});
  Send(pad, ZInputEvent::kLeftDown, {50, 50});
  Move(pad, {70, 30});
  ASSERT_NE(X(), 0.5);
  Changes();
  Send(pad, ZInputEvent::kKeyDown, {50, 50}, 0, ZListKeys::kEscape);
  EXPECT_DOUBLE_EQ(X(), 0.5);
  EXPECT_DOUBLE_EQ(Y(), 0.5);
  EXPECT_EQ(Changes(), 1u);
  EXPECT_EQ(Send(pad, ZInputEvent::kKeyUp, {50, 50}, 0, ZListKeys::kEscape), 1);
  Move(pad, {60, 50});
  EXPECT_NEAR(X(), 0.55, 1e-12) << "still dragging";
}

TEST_F(ZXYPadTest, KeysAndTheRightButton) {
  ZXYPad& pad = Pad({100, 100});
  Send(pad, ZInputEvent::kKeyDown, {}, 0, ZListKeys::kRight);
  Send(pad, ZInputEvent::kKeyDown, {}, kCtrl, ZListKeys::kDown);
  EXPECT_EQ(x->steps, (std::vector<int32_t>{10}));
  EXPECT_EQ(y->steps, (std::vector<int32_t>{-1}));
  EXPECT_EQ(Send(pad, ZInputEvent::kKeyUp, {}, 0, ZListKeys::kHome), 1);

  x->SetNormalized(0.9);
  y->SetNormalized(0.1);
  Changes();
  Send(pad, ZInputEvent::kRightDown, {50, 50});
  Send(pad, ZInputEvent::kRightUp, {50, 50});
  EXPECT_DOUBLE_EQ(X(), 0.9) << "without Ctrl nothing is reset";
  EXPECT_EQ(Changes(), 1u) << "but the change is announced";
  Send(pad, ZInputEvent::kRightDown, {10, 10}, kCtrl | kAlt);
  Send(pad, ZInputEvent::kRightUp, {10, 10}, kCtrl | kAlt);  // upper half: Y only
  EXPECT_DOUBLE_EQ(X(), 0.9);
  EXPECT_DOUBLE_EQ(Y(), 0.5);
  Send(pad, ZInputEvent::kRightDown, {50, 50}, kCtrl);
  Send(pad, ZInputEvent::kRightUp, {50, 50}, kCtrl);
  EXPECT_DOUBLE_EQ(X(), 0.5);
  EXPECT_TRUE(popups.shownMenus.empty()) << "no menu";
}

TEST_F(ZXYPadTest, ACircularPadKeepsTheHandleOnTheDisc) {
  ZXYPad& pad = Pad({200, 200}, 5);
  ASSERT_NE(pad.layoutFlags & ZXYPad::kCircular, 0);
  x->SetNormalized(1.0);
  y->SetNormalized(1.0);
  const ZDoublePoint p = pad.GetNormalizedPosition();
  EXPECT_NEAR(p.x, 0.5 + std::sqrt(0.125), 1e-12);  // about 0.854
  EXPECT_NEAR(p.y, 0.5 - std::sqrt(0.125), 1e-12);  // about 0.146
  EXPECT_EQ(pad.GetHandlePosition().x, 170.0);
  EXPECT_EQ(pad.GetHandlePosition().y, 29.0);
  // Drags are clamped into the disc in value space.
  x->SetNormalized(0.5);
  y->SetNormalized(0.5);
  Send(pad, ZInputEvent::kLeftDown, {100, 100});
  Move(pad, {400, 100});
  EXPECT_NEAR(X(), 1.0, 1e-12);
  Move(pad, {100, 0});
  EXPECT_NEAR(std::hypot(2 * X() - 1, 2 * Y() - 1), 1.0, 1e-12);
}

TEST_F(ZXYPadTest, AxisNamesOutsideTakeBandsOnlyForTheNamesGiven) {
  ZXYPad& plain = Pad({200, 100}, 4, "", "Depth");
  plain.displayFlags |= ZXYPad::kAxisNamesOutside;
  const ZRect r = plain.GetPadRect();
  EXPECT_EQ(r.y2, 99) << "no X name: the full height";
  EXPECT_GT(r.x1, 0);
  ZXYPad& both = Pad({200, 100}, 4, "Rate", "Depth");
  EXPECT_EQ(both.GetPadRect().y2, 99) << "names inside take no room";
  both.displayFlags |= ZXYPad::kAxisNamesOutside;
  EXPECT_EQ(both.GetPadRect().y2, 99 - (r.x1 - 0));
}

TEST_F(ZXYPadTest, PointCountsKeepCaptionsColoursAndTheCircularBit) {
  ZXYPad& pad = Pad({100, 100}, 4);
  EXPECT_EQ(pad.layoutFlags & ZXYPad::kCircular, 0);
  pad.SetupPointDisplay(6);
  EXPECT_EQ(pad.PointCount(), 6);
  EXPECT_EQ(pad.pointColors.size(), 6u);
  EXPECT_NE(pad.layoutFlags & ZXYPad::kCircular, 0);
  EXPECT_EQ(pad.displayFlags & (ZXYPad::kShowValues | ZXYPad::kShowAxisNames), 0);
  EXPECT_NE(pad.displayFlags & ZXYPad::kShowPointCaptions, 0);
  EXPECT_EQ(pad.pointColors[0], 0xFF804040u) << "hue 0, saturation and value 0.5";
  ZBitmap target(ZSize{100, 100});
  LineDrawer drawer(&target);
  pad.SetPointCount(2);
  EXPECT_EQ(pad.PaintPad(drawer, 0xFF000000u, true, true), (ZPoint{0, 0})) << "fewer than 3";
  EXPECT_TRUE(drawer.lines.empty());
}

TEST_F(ZXYPadTest, AMissingValueLeavesEverythingToTheBase) {
  auto* only = new ZProbeValue();
  ZXYPad& pad = Make<ZXYPad>({0, 0}, {100, 100}, ZString(), only, ZString(), nullptr, true, false, 4);
  EXPECT_EQ(pad.GetHandlePosition().x, -1.0);
  Send(pad, ZInputEvent::kMouseWheel, {90, 90}, 0, 0, 120);
  EXPECT_TRUE(only->steps.empty());
}

TEST_F(ZXYPadTest, HelpNamesTheHalvesAndTextEntryOnlyWhenAllowed) {
  ZXYPad& pad = Pad({100, 100});
  ZXMLItem help(ZString("help"));
  pad.StoreHelp(help);
  ASSERT_TRUE(help.HasAttribute(ZXMLKey("control")));
  int32_t items = 0;
  for (ZXMLItem* item = help.FirstSubItem(); item != nullptr; item = item->NextSibling()) ++items;
  EXPECT_EQ(items, 8);
  pad.options &= static_cast<uint8_t>(~ZValueControl::kTextEntry);
  ZXMLItem without(ZString("help"));
  pad.StoreHelp(without);
  items = 0;
  for (ZXMLItem* item = without.FirstSubItem(); item != nullptr; item = item->NextSibling()) ++items;
  EXPECT_EQ(items, 7);
}

}  // namespace
