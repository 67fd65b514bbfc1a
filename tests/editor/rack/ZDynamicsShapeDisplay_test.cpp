#include "editor/rack/ZDynamicsShapeDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "editor/rack/ZModuleDisplay.h"
#include "io/ZXMLItem.h"
#include "modules/dynamics/ZDynamics.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/modules/ZModuleRack.h"
#include "views/graph/ZGraphEditor.h"

namespace {

class ZDynamicsShapeDisplayTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    root->size = {447, 223};
    Open();
    dynamics.Initialize();
    dynamics.SetSampleRate(48000.0);
    dynamics.SetChannelCount(2);
    dynamics.Setup();
    dynamics.ResetBeforeSetup();
    dynamics.ProcessUpdate();
  }
  void TearDown() override {
    displays.clear();
    dynamics.Uninitialize();
    ZControlsFixture::TearDown();
  }
  ZDynamicsShapeDisplay& Open() {
    displays = ZModuleDisplay::Create(dynamics, *root);
    auto& display = dynamic_cast<ZDynamicsShapeDisplay&>(*displays.at(0));
    Place(display.Editor(), {0, 0}, {447, 223});
    display.Editor().Relayout();
    return display;
  }
  using ZControlsFixture::Open;
  // Drags from one editor pixel to another.
  static void Drag(ZGraphEditor& editor, ZPoint from, ZPoint to) {
    ZInputEvent down = Event(ZInputEvent::kLeftDown, from);
    editor.OnEvent(down);
    ZInputEvent move = Event(ZInputEvent::kMouseMove, to);
    editor.OnEvent(move);
    ZInputEvent up = Event(ZInputEvent::kLeftUp, to);
    editor.OnEvent(up);
  }
  static ZPoint PixelOf(ZGraphEditor& editor, double x, double y) {
    const ZRect& p = editor.PlotRect;
    return {p.x1 + static_cast<int32_t>(std::lround(x * (p.x2 - p.x1))),
            p.y2 - static_cast<int32_t>(std::lround(y * (p.y2 - p.y1)))};
  }
  // The settled output level in dB of a constant input at -10 dB.
  double SettledAtMinusTen() {
    dynamics.ResetProcessing();
    const std::vector<float> out =
        moduletest::RunDirect(dynamics, std::vector<float>(24000, std::pow(10.0f, -0.5f)));
    return 20.0 * std::log10(std::fabs(out.back()));
  }

  ZDynamics dynamics{ZPluginCreationContext{nullptr, ZString("Dynamics"), ZString()}};
  std::vector<std::unique_ptr<ZModuleDisplay>> displays;
};

TEST_F(ZDynamicsShapeDisplayTest, ADrawnShapeChangesTheCurveOnlyWhileTheCustomShapeIsOn) {
  dynamics.ResetCustomShape();
  dynamics.EnabledCustomShape = true;
  ZDynamicsShapeDisplay& display = Open();
  ASSERT_TRUE(display.Shape().HasFlags(ZGraphLayer::kInteractive));
  EXPECT_NEAR(SettledAtMinusTen(), -10.0, 0.2) << "the straight line passes levels through";

  // The top point pulled down to half the square-root scale: a quarter of the level at 0 dB.
  Drag(display.Editor(), PixelOf(display.Editor(), 1.0, 1.0), PixelOf(display.Editor(), 1.0, 0.5));
  ASSERT_EQ(dynamics.CustomShape.GetPointCount(), 2);
  EXPECT_NEAR(dynamics.CustomShape.GetPoint(1).y, 0.5, 0.01);
  // Input -10 dB: x = 10^(-1/4); the line gives y = x / 2, so the output is 12 dB down.
  EXPECT_NEAR(SettledAtMinusTen(), -22.0, 0.5);

  // Switched off, the graph shows the computed curve and refuses the same drag.
  dynamics.EnabledCustomShape = false;
  dynamics.ResetProcessing();
  dynamics.ProcessUpdate();
  display.Tick();
  EXPECT_FALSE(display.Shape().HasFlags(ZGraphLayer::kInteractive));
  const int32_t revision = dynamics.CustomShape.GetRevision();
  const double top = dynamics.CustomShape.ValueAt(1.0);
  Drag(display.Editor(), PixelOf(display.Editor(), 1.0, top), PixelOf(display.Editor(), 1.0, 0.2));
  EXPECT_EQ(dynamics.CustomShape.GetRevision(), revision);
  EXPECT_EQ(dynamics.CustomShape.ValueAt(1.0), top);
}

TEST_F(ZDynamicsShapeDisplayTest, TheZoomIsReadWhenTheGraphOpensAndHandedBackWhenItCloses) {
  ZXMLItem loaded(ZString("Dynamics"));
  ZXMLItem& zoom = *loaded.GetOrAddSubItem(ZString("Zoom"));
  zoom.SetAttribute(ZXMLKey("MinX"), ZVariant(0.25));
  dynamics.GraphViewRange.StoreSubItem(ZStoreContext{0, &loaded}, ZString("Zoom"));

  ZDynamicsShapeDisplay& display = Open();
  EXPECT_EQ(display.Editor().ViewMinX.Get(), 0.25);
  display.Editor().ViewMaxY.Set(0.5);
  displays.clear();

  ZXMLItem stored(ZString("Dynamics"));
  dynamics.GraphViewRange.StoreSubItem(ZStoreContext{ZStoreContext::kStoring, &stored},
                                       ZString("Zoom"));
  ZViewRange back;
  back.Store(ZStoreContext{0, &stored}, ZString("Zoom"));
  EXPECT_EQ(back.MinX, 0.25);
  EXPECT_EQ(back.MaxY, 0.5);
  EXPECT_EQ(back.MaxX, 1.0);
}

}  // namespace
