// Bar layers on a software bitmap: the gap rule, drawing, fine drags, resets, octave bars and
// the rendered steps of a generator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draw/ZBitmap.h"
#include "gui/ZGuiRightClickSwap.h"
#include "modulation/ZSignalGenerator.h"
#include "tests/views/graph/ZGraphFixture.h"
#include "views/shapes/ZBarEditLayer.h"
#include "views/shapes/ZHarmonicsLayer.h"
#include "views/shapes/ZStepSequenceLayer.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

class ZBarLayersTest : public ZGraphFixture {
 protected:
  void SetUp() override {
    ZGraphFixture::SetUp();
    values.assign(32, 1.0);
  }
  // The plot at a rectangle of its own, with the layer's mapping following it.
  void SetPlot(ZGraphLayer& layer, const ZRect& plot) {
    editor->PlotRect = plot;
    layer.UpdateMapping(*editor);
  }
  void Paint(ZGraphLayer& layer) {
    ZRect all{0, 0, target->Width() - 1, target->Height() - 1};
    target->FillRect(all, kBlack);
    ZColorDrawer drawer(*target, &style);
    drawer.SetClipRect(all);
    layer.Paint(*editor, drawer);
  }
  bool Lit(int32_t x, int32_t y) const {
    return target->Pixels()[static_cast<int64_t>(y) * target->Width() + x] != kBlack;
  }
  int32_t Send(ZGraphLayer& layer, int32_t type, ZPoint point, uint8_t modifiers = 0) {
    ZInputEvent e = Event(type, point, modifiers);
    return layer.OnEvent(*editor, e);
  }

  std::vector<double> values;
  int32_t count = 4;
  ZBitmap small{ZSize{447, 223}};
  ZBitmap* target = &small;
};

TEST_F(ZBarLayersTest, BarsOfTwoPixelsJoinWiderOnesKeepAGapAndTooNarrowOnesPaintNothing) {
  ZBarEditLayer layer(values.data(), &count);
  editor->AddLayer(layer, false);
  struct Case {
    int32_t count;
    std::vector<int32_t> lit, dark;
  };
  // A plot of 12 pixels from x = 10; its frame column x = 10 is never painted.
  const std::vector<Case> cases = {
      {6, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, {10, 22}},  // 2 pixels a bar
      {4, {11, 14, 17, 20}, {10, 12, 13, 15, 16, 18, 19, 21}},      // 3 pixels: one shows
      {13, {}, {11, 12, 15, 20}},                                   // under a pixel a bar
      {0, {}, {11, 14}},
  };
  for (const Case& c : cases) {
    count = c.count;
    SetPlot(layer, ZRect{10, 10, 22, 40});
    Paint(layer);
    for (int32_t x : c.lit) EXPECT_TRUE(Lit(x, 25)) << c.count << " bars, x " << x;
    for (int32_t x : c.dark) EXPECT_FALSE(Lit(x, 25)) << c.count << " bars, x " << x;
  }
  // Bars rise from the default value to their value only.
  count = 4;
  values[0] = 0.5;
  Paint(layer);
  EXPECT_TRUE(Lit(11, 30));
  EXPECT_FALSE(Lit(11, 20));
}

TEST_F(ZBarLayersTest, DrawingAcrossBarsQuantisesAndCountZeroIgnoresTheMouse) {
  ZBarEditLayer layer(values.data(), &count);
  layer.Minimum = -1.0;
  layer.Maximum = 1.0;
  layer.QuantizationLevels = 3;
  editor->AddLayer(layer, false);
  std::vector<int32_t> fired;
  struct Listener : ZEventLinks {
    std::vector<int32_t>* out;
    void On(ZBarEditEvent* e) { out->push_back(e->index); }
  } listener;
  listener.out = &fired;
  layer.ValueEvent.AddListener(&listener, &Listener::On);

  EXPECT_EQ(Send(layer, ZInputEvent::kLeftDown, At(0.1, 0.2)), 1);   // -0.6 -> -1
  EXPECT_EQ(Send(layer, ZInputEvent::kMouseMove, At(0.3, 0.6)), 1);  // 0.2 -> 0
  EXPECT_EQ(Send(layer, ZInputEvent::kMouseMove, At(0.6, 0.8)), 1);  // 0.6 -> 1
  EXPECT_EQ(Send(layer, ZInputEvent::kLeftUp, At(0.6, 0.8)), 1);
  EXPECT_EQ(Send(layer, ZInputEvent::kMouseMove, At(0.9, 0.2)), 0);  // no button: unused
  EXPECT_EQ(values[0], -1.0);
  EXPECT_EQ(values[1], 0.0);
  EXPECT_EQ(values[2], 1.0);
  EXPECT_EQ(values[3], 1.0);
  EXPECT_EQ(fired, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(Send(layer, ZInputEvent::kLeftUp, At(0.6, 0.8)), 0);  // nothing held

  count = 0;
  EXPECT_EQ(Send(layer, ZInputEvent::kLeftDown, At(0.1, 0.9)), 0);
  EXPECT_EQ(values[0], -1.0);
}

TEST_F(ZBarLayersTest, ACtrlDragOfAHundredPixelsAddsAFifthOfTheRangeAndStopsAtTheTop) {
  ZBarEditLayer layer(values.data(), &count);
  layer.Minimum = -1.0;
  layer.Maximum = 1.0;
  layer.QuantizationLevels = 3;  // a fine drag is not quantised
  values[1] = 0.5;
  editor->AddLayer(layer, false);
  const ZPoint start = At(0.3, 0.5);
  Send(layer, ZInputEvent::kLeftDown, start, ZInputEvent::kCtrl);
  EXPECT_EQ(values[1], 0.5);  // no movement yet
  // Moving over another bar keeps editing the first one.
  Send(layer, ZInputEvent::kMouseMove, {At(0.6, 0.5).x, start.y - 100}, ZInputEvent::kCtrl);
  EXPECT_EQ(values[1], static_cast<double>(static_cast<float>(0.5 + 0.2)));
  EXPECT_EQ(values[2], 1.0);
  bool warped = false;
  for (const std::string& call : fake.Calls()) warped = warped || call.rfind("warp", 0) == 0;
  EXPECT_TRUE(warped);
  Send(layer, ZInputEvent::kMouseMove, {start.x, start.y - 150}, ZInputEvent::kCtrl);
  EXPECT_EQ(values[1], 1.0);
}

TEST_F(ZBarLayersTest, RightClicksResetOrOfferTheMenuAsTheSwapFlagSays) {
  ZBarEditLayer layer(values.data(), &count);
  layer.DefaultValue = 0.3;
  editor->AddLayer(layer, false);
  EXPECT_EQ(Send(layer, ZInputEvent::kRightDown, At(0.1, 0.5), ZInputEvent::kCtrl), 1);
  Send(layer, ZInputEvent::kRightUp, At(0.1, 0.5));
  // The reset value is the double nearest the float 0.3.
  EXPECT_EQ(values[0], static_cast<double>(0.3f));
  EXPECT_NE(values[0], 0.3);
  ZGuiRightClickSwap = 1;
  Send(layer, ZInputEvent::kRightDown, At(0.4, 0.5));
  Send(layer, ZInputEvent::kRightUp, At(0.4, 0.5));
  ZGuiRightClickSwap = 0;
  EXPECT_EQ(values[1], static_cast<double>(0.3f));

  EXPECT_EQ(ZBarLayerBase::MenuItems(*editor).size(), 1u);
  editor->SetHelpText(ZString("Steps"));
  const std::vector<ZBarLayerBase::MenuItem> items = ZBarLayerBase::MenuItems(*editor);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_STREQ(items[0].text, "Default value");
  EXPECT_EQ(items[0].icon, 116);
  EXPECT_STREQ(items[1].text, "Help");
  EXPECT_EQ(items[1].command, 2);
}

TEST_F(ZBarLayersTest, OctaveBarsAreHighlightedAndLabelledOnce) {
  std::vector<float> magnitudes(32, 0.0f);
  int32_t harmonics = 8;
  ZHarmonicsLayerPair pair(magnitudes.data(), nullptr, &harmonics);
  ZHarmonicsLayer& layer = pair.Magnitudes;
  editor->AddLayer(layer, false);
  const std::vector<std::string> labels = {"Fundamental", "+1 oct", "", "+2 oct", "", "", "",
                                           "+3 oct"};
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(ZHarmonicsLayer::IsOctaveBar(i), !labels[static_cast<size_t>(i)].empty()) << i;
    EXPECT_EQ(ZHarmonicsLayer::LabelText(i).ToUtf8(), labels[static_cast<size_t>(i)]) << i;
  }
  Paint(layer);
  // Values 0: only the octave columns show, across the plot.
  const double bar = 400.0 / 8;
  for (int32_t i = 0; i < 8; ++i) {
    const auto x = static_cast<int32_t>(41 + bar * i + bar / 2);
    EXPECT_EQ(Lit(x, 10), ZHarmonicsLayer::IsOctaveBar(i)) << i;
  }
  Paint(layer);
  EXPECT_EQ(layer.Labels().Size(), 4);
  EXPECT_EQ(layer.LabelRenders(), 4);
}

TEST_F(ZBarLayersTest, AStepLayerAppliesTheSelectedTypeAndPaintsTheRenderedSteps) {
  ZSignalGenerator generator;
  ZSignalGeneratorSettings& s = generator.Settings;
  s.StepItemCount = 4;
  s.Shape.Steps.fill(1.0);
  ZStepSequenceLayer layer(s.Shape.Steps.data(), &s.StepItemCount, &generator, editor);
  layer.Minimum = -1.0;
  layer.Maximum = 1.0;
  layer.SelectedType = 3;
  editor->AddLayer(layer, false);
  Send(layer, ZInputEvent::kLeftDown, At(0.6, 0.25));
  EXPECT_EQ(s.Types[2], 3);
  EXPECT_EQ(s.Types[1], 0);
  EXPECT_EQ(s.Shape.Steps[2], -0.5);
  EXPECT_TRUE(generator.IsChanged());

  // Wider than the render: every column still shows the step level at the top.
  s.Types.fill(0);
  s.Shape.Steps.fill(1.0);
  ZBitmap wide{ZSize{9100, 20}};
  target = &wide;
  SetPlot(layer, ZRect{0, 2, 9000, 18});
  Paint(layer);
  for (int32_t x = 1; x < 9000; x += 997) EXPECT_TRUE(Lit(x, 2)) << x;
  target = &small;
}

}  // namespace
