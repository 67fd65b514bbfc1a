#include "editor/rack/ZCabinetProfileView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/rack/ZCabinetImpulseDisplay.h"
#include "editor/rack/ZCabinetProfileDisplay.h"
#include "editor/rack/ZModuleDisplay.h"
#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "io/audio/ZSampleBuffer.h"
#include "modules/cabinet/ZCabinet.h"
#include "tests/draw/ZRecordingDrawer.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/views/graph/ZGraphFixture.h"
#include "tests/views/graph/ZPaintNotingDrawer.h"

namespace {

// What the view drew: the band and every horizontal polyline with its pen.
class CabinetViewDrawer : public ZRecordingDrawer {
 public:
  CabinetViewDrawer() : ZRecordingDrawer(447, 223) { clip = {0, 0, 446, 222}; }
  uint32_t& GetColor(uint32_t& color, int32_t index) override {
    return color = index == 1 ? 0xFF336699u : 0u;
  }
  int32_t ScaleY(int32_t length) override { return length * zoom; }
  void PaintHorizontalIntervalGraph(ZGraphPoints& upper, std::span<const ZDoublePoint> lower,
                                    uint32_t color, ZBlendMode, ZPoint) override {
    bandUpper.assign(upper.Data(), upper.Data() + upper.Count());
    bandLower.assign(lower.begin(), lower.end());
    bandColor = color;
  }
  void PaintHorizontalPolyLine(std::span<const ZDoublePoint> points, const ZPen& pen,
                               ZPoint) override {
    lines.push_back({std::vector<ZDoublePoint>(points.begin(), points.end()), pen});
  }
  struct Drawn {
    std::vector<ZDoublePoint> points;
    ZPen pen;
  };
  std::vector<ZDoublePoint> bandUpper, bandLower;
  uint32_t bandColor = 0;
  std::vector<Drawn> lines;
  int32_t zoom = 1;
};

// The plot is (41, 5, 441, 205): ln f lies at column 41 + 400 (ln f - ln 20) / ln 1000, a level
// of L dB at row 5 - 2.5 L.
class ZCabinetProfileViewTest : public ZGraphFixture {
 protected:
  void SetUp() override {
    ZGraphFixture::SetUp();
    editor->AddLayer(view, false);
  }
  ZCabinet& Cabinet() { return static_cast<ZCabinet&>(*rack.module); }
  static double Row(double db) { return 5.0 - 2.5 * db; }

  moduletest::ModuleRack rack{"Cabinet", &ZCabinet::CreateCabinet};
  ZCabinetProfileView view{Cabinet()};
};

TEST_F(ZCabinetProfileViewTest, TheDefaultProfileDrawsItsBandLineAndTheBuildCurves) {
  for (int32_t zoom : {1, 2}) {
    CabinetViewDrawer drawer;
    drawer.zoom = zoom;
    view.Paint(*editor, drawer);
    ASSERT_EQ(drawer.bandUpper.size(), 8192u);
    ASSERT_EQ(drawer.bandLower.size(), 8192u);
    // The default: -20 dB spread 10 dB, so top is -10: the band 0..-20 dB, the line at -10.
    for (size_t i : {size_t{0}, size_t{4000}, size_t{8191}}) {
      const double x = 41.0 + 400.0 * (static_cast<double>(i) * 0.0008433347917204415) /
                                  6.907755278982137;
      EXPECT_NEAR(drawer.bandUpper[i].x, x, 1e-9) << i;
      EXPECT_NEAR(drawer.bandUpper[i].y, Row(0.0), 1e-4) << i;
      EXPECT_NEAR(drawer.bandLower[i].y, Row(-20.0), 1e-4) << i;
    }
    EXPECT_EQ(drawer.bandColor, 0x64336699u) << "alpha (255 x 100 + 100) / 256";
    ASSERT_GE(drawer.lines.size(), 3u) << "the profile line and two response curves";
    EXPECT_EQ(drawer.lines[0].pen.color, 0xFF336699u);
    EXPECT_EQ(drawer.lines[0].pen.width, 3 * zoom);
    EXPECT_NEAR(drawer.lines[0].points[100].y, Row(-10.0), 1e-9);
    const auto& right = drawer.lines.back();
    const auto& left = drawer.lines[drawer.lines.size() - 2];
    EXPECT_EQ(left.pen.color, 0xFF7F0000u);
    EXPECT_EQ(right.pen.color, 0xFF00497Fu);
    EXPECT_EQ(right.pen.width, 3 * zoom);
    EXPECT_EQ(left.points.size(), 8192u);
    // No response point lies above the profile's top once lifted.
    for (const auto& p : left.points) ASSERT_GE(p.y, Row(0.0) - 1e-6);
  }
}

TEST_F(ZCabinetProfileViewTest, TheColumnsFollowAHorizontalZoomBetweenPaints) {
  CabinetViewDrawer before;
  view.Paint(*editor, before);
  // The middle half of ln 20 .. ln 20000 across the plot: point i at 41 + 800 (i d / ln 1000 - 1/4).
  editor->ViewMinX.Set(0.25);
  editor->ViewMaxX.Set(0.75);
  view.SetupAxes(*editor);
  CabinetViewDrawer after;
  view.Paint(*editor, after);
  ASSERT_EQ(after.bandUpper.size(), 8192u);
  ASSERT_FALSE(after.lines.empty());
  for (size_t i : {size_t{0}, size_t{4096}, size_t{8191}}) {
    const double x =
        41.0 + 800.0 * (static_cast<double>(i) * 0.0008433347917204415 / 6.907755278982137 - 0.25);
    EXPECT_NEAR(after.bandUpper[i].x, x, 1e-9) << i;
    EXPECT_NEAR(after.lines[0].points[i].x, x, 1e-9) << i;
    EXPECT_NEAR(after.lines.back().points[i].x, x, 1e-9) << i;
  }
}

TEST_F(ZCabinetProfileViewTest, TheBandReachesTheTopAtTheLoudestPointWhereverItLies) {
  ZCabinet& cabinet = Cabinet();
  cabinet.ProfileSmoothing.GetValue().Set(0.0);
  cabinet.Tilt.GetValue().Set(0.0);
  cabinet.Profile.GetValue().Set(1);
  auto& slot = cabinet.Processor.GetProfiles().Profiles[0];
  slot = std::make_unique<ZCabinetProfile>();
  const float nan = std::nanf("");
  // At -40 dB spread 5 dB with one point 18 dB louder, and gaps of no value: the band's top is
  // the loud point's upper edge, the rest of the edge 18 dB below it.
  for (size_t peak : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{4101}, size_t{8191}}) {
    auto& magnitude = slot->Tables[0];
    std::fill(magnitude.begin(), magnitude.end(), -40.0f);
    std::fill(slot->Tables[1].begin(), slot->Tables[1].end(), 5.0f);
    magnitude[6] = magnitude[8189] = nan;
    magnitude[peak] = -22.0f;
    CabinetViewDrawer drawer;
    view.Paint(*editor, drawer);
    ASSERT_EQ(drawer.bandUpper.size(), 8192u);
    for (size_t i = 0; i < drawer.bandUpper.size(); ++i) {
      if (i == 6 || i == 8189) continue;
      ASSERT_NEAR(drawer.bandUpper[i].y, Row(i == peak ? 0.0 : -18.0), 1e-4)
          << "point " << i << ", peak at " << peak;
    }
    EXPECT_NEAR(drawer.lines[0].points[peak].y, Row(-5.0), 1e-4) << peak;
  }
}

TEST_F(ZCabinetProfileViewTest, AProfilePresetStoredWithTheMixerOnLoadsBackTheMix) {
  ZCabinet& cabinet = Cabinet();
  auto& slots = cabinet.Processor.GetProfiles().Profiles;
  for (int32_t s = 0; s < 2; ++s) {
    slots[static_cast<size_t>(s)] = std::make_unique<ZCabinetProfile>();
    auto& magnitude = slots[static_cast<size_t>(s)]->Tables[0];
    for (size_t i = 0; i < magnitude.size(); ++i)
      magnitude[i] = s == 0 ? -30.0f : -30.0f + 20.0f * static_cast<float>(i) / 8192.0f;
  }
  cabinet.ProfileMixer.SetOn(true);
  cabinet.Mix[0].GetValue().Set(1.0);
  cabinet.Mix[1].GetValue().Set(1.0);
  ZXMLItem preset(ZString("Preset"));
  ASSERT_TRUE(view.Store(preset));

  cabinet.ProfileMixer.SetOn(false);
  cabinet.Profile.GetValue().Set(3);
  ASSERT_TRUE(view.LoadState(preset));
  const auto& loaded = slots[2]->Tables[0];
  const float peak = *std::max_element(loaded.begin(), loaded.end());
  // The mix is -30 .. -20 dB; the stream keeps its shape with its peak at 0 dB.
  for (size_t i : {size_t{0}, size_t{2048}, size_t{8191}}) {
    const float mixed = -30.0f + 10.0f * static_cast<float>(i) / 8192.0f;
    EXPECT_NEAR(loaded[i] - peak, mixed - (-30.0f + 10.0f * 8191.0f / 8192.0f), 1e-3) << i;
  }
  EXPECT_TRUE(cabinet.Processor.IsRebuildRequested()) << "a loaded profile asks for a build";
}

TEST_F(ZCabinetProfileViewTest, TheCabinetPanelShowsTheEqualiserAndTheProfile) {
  auto displays = ZModuleDisplay::Create(Cabinet(), *root);
  ASSERT_EQ(displays.size(), 3u) << "the equaliser, the profile and the impulse";
  auto* profile = dynamic_cast<ZCabinetProfileDisplay*>(displays[1].get());
  ASSERT_NE(profile, nullptr);
  ZGraphEditor& graph = profile->Editor();
  EXPECT_EQ(graph.LayerCount(), 1);
  displays.clear();
  EXPECT_EQ(graph.LayerCount(), 0);
}

TEST_F(ZCabinetProfileViewTest, TheImpulseDisplayShowsEachPublishedBuildUntilItCloses) {
  ZCabinet& cabinet = Cabinet();
  auto displays = ZModuleDisplay::Create(cabinet, *root);
  auto* impulse = dynamic_cast<ZCabinetImpulseDisplay*>(displays[2].get());
  ASSERT_NE(impulse, nullptr);
  // The set-up built an impulse: the display shows it at once.
  const int32_t first = impulse->ImpulseBuffer().GetLength();
  ASSERT_GT(first, 0);
  EXPECT_DOUBLE_EQ(impulse->Seconds(), first / cabinet.GetSampleRate());
  EXPECT_EQ(impulse->Waveform().Sample, &impulse->ImpulseBuffer());
  EXPECT_EQ(impulse->Editor().FullRange.maxX, impulse->Seconds());

  // A build at another pitch reaches the display at its tick.
  const std::vector<float> before(impulse->ImpulseBuffer().GetChannel(0),
                                  impulse->ImpulseBuffer().GetChannel(0) + first);
  rack.RenderOffline();
  cabinet.Pitch.GetValue().Set(cabinet.Pitch.GetValue().GetMax());
  cabinet.Pitch.Changed(1.0);
  moduletest::Stereo silence(2, std::vector<float>(2048));
  rack.Run(silence);
  impulse->Tick();
  ZSampleBuffer published;
  cabinet.Processor.CopyPublishedImpulse(published);
  const ZSampleBuffer& shown = impulse->ImpulseBuffer();
  ASSERT_EQ(shown.GetLength(), published.GetLength());
  EXPECT_TRUE(std::equal(shown.GetChannel(0), shown.GetChannel(0) + shown.GetLength(),
                         published.GetChannel(0)));
  EXPECT_FALSE(shown.GetLength() == first &&
               std::equal(before.begin(), before.end(), shown.GetChannel(0)))
      << "the new build is shown";

  displays.clear();
  cabinet.Pitch.GetValue().Set(cabinet.Pitch.GetValue().GetMin());
  cabinet.Pitch.Changed(0.0);
  rack.Run(silence);
  cabinet.ProcessUpdate();  // a build with no display shows nothing (ASan)
}

TEST_F(ZCabinetProfileViewTest, AnImpulseNotBuiltYetKeepsATimeAxis) {
  auto displays = ZModuleDisplay::Create(Cabinet(), *root);
  auto* impulse = dynamic_cast<ZCabinetImpulseDisplay*>(displays[2].get());
  ASSERT_NE(impulse, nullptr);
  ZGraphEditor& graph = impulse->Editor();
  Place(graph, {0, 0}, {480, 120});
  graph.Relayout();
  ZBitmap target(ZSize{480, 120});
  ZPaintNotingDrawer drawer(target, &style, &graph);
  const auto bottomLabels = [&] {
    drawer.calls.clear();
    graph.Paint(drawer);
    std::vector<std::string> texts;
    for (const auto& call : drawer.Of("text"))
      if (call.rect.y1 > graph.PlotRect.y2) texts.push_back(call.text);
    return texts;
  };
  const std::vector<std::string> built = bottomLabels();
  ASSERT_GT(built.size(), 2u);
  EXPECT_EQ(built.front(), "0 s");
  // A display opened before the host starts the effect: nothing built, no length to show.
  impulse->ImpulseChanged(0.0);
  EXPECT_EQ(bottomLabels(), std::vector<std::string>{"0 s"});
}

// Fills a profile preset with a stream of channels curves of length samples: the magnitude -6 dB and
// the deviation 4 dB for the first half, -12 dB and 4 dB after it.
void FillCabinetStreamPreset(ZXMLItem& preset, int32_t channels, int32_t length) {
  ZSampleBuffer curves;
  curves.Prepare(channels, 48000.0, length, false);
  for (int32_t i = 0; i < length; ++i) {
    curves.GetChannel(0)[i] = static_cast<float>(std::pow(10.0, (i < length / 2 ? -6.0 : -12.0) / 20.0));
    if (channels > 1) curves.GetChannel(1)[i] = static_cast<float>(std::pow(10.0, -4.0 / 20.0));
  }
  ZMemoryStream stream;
  curves.SaveFLAC(stream);
  preset.SetValueBytes(stream.GetData(), stream.GetSize(), true);
  preset.SetAttribute(ZXMLKey("log"), ZVariant(static_cast<int8_t>(1)));
}

TEST_F(ZCabinetProfileViewTest, AOneChannelPresetIsRefusedAndAShortOneRepeatsItsLastPoint) {
  // The band's lower edge and the line at point i, in dB relative to the drawn top.
  const auto drawn = [this](size_t i) {
    CabinetViewDrawer drawer;
    view.Paint(*editor, drawer);
    return std::pair{(5.0 - drawer.bandLower[i].y) / 2.5, (5.0 - drawer.lines[0].points[i].y) / 2.5};
  };
  ZXMLItem mono(ZString("Preset"));
  FillCabinetStreamPreset(mono, 1, 8192);
  try {
    view.LoadState(mono);
    ADD_FAILURE() << "a one-channel stream is refused";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "Not enough channels in the profile.");
  }
  // The default profile stays: -20 dB spread 10 dB, drawn from 0 to -20 with the line at -10.
  for (size_t i : {size_t{0}, size_t{8191}}) {
    EXPECT_NEAR(drawn(i).first, -20.0, 1e-4) << i;
    EXPECT_NEAR(drawn(i).second, -10.0, 1e-4) << i;
  }

  ZXMLItem shortStream(ZString("Preset"));
  FillCabinetStreamPreset(shortStream, 2, 1000);
  ASSERT_TRUE(view.LoadState(shortStream));
  // The top is -6 + 4 = -2 dB: the first half's line at -4, the band's lower edge at -8; from
  // point 500 the magnitude is -12, continued to the end of the axis.
  EXPECT_NEAR(drawn(100).second, -4.0, 1e-3);
  EXPECT_NEAR(drawn(100).first, -8.0, 1e-3);
  for (size_t i : {size_t{700}, size_t{999}, size_t{4000}, size_t{8191}})
    EXPECT_NEAR(drawn(i).second, -10.0, 1e-3) << i;
}

}  // namespace
