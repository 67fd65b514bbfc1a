#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "core/ZLockable.h"
#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "dsp/eq/ZEqShapeBase.h"
#include "dsp/analysis/ZSpectrumChannel.h"
#include "editor/rack/ZAutoEqDisplay.h"
#include "editor/rack/ZFreeformEqDisplay.h"
#include "editor/rack/ZModuleDisplay.h"
#include "modules/equalizer/ZAutoEqualizerPlugin.h"
#include "modules/equalizer/ZFreeformEqualizer.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/modules/ZModuleRack.h"
#include "views/graph/ZGraphEditor.h"

namespace {

// Counts the frames an analyser completes.
class ZAutoEqFrameCounter : public ZSpectrumListener {
 public:
  explicit ZAutoEqFrameCounter(ZSpectrumAnalyzer& analyzer) {
    analyzer.GetChannel(0).AddListener(*this);
  }
  ~ZAutoEqFrameCounter() override { StopListening(); }
  void FrameCompleted(ZSpectrumChannel&) override { frames.fetch_add(1); }
  std::atomic<int32_t> frames{0};
};

std::vector<float> AutoEqNoise(size_t count) {
  std::vector<float> samples(count);
  uint32_t state = 12345;
  for (float& s : samples) {
    state = state * 1664525u + 1013904223u;
    s = static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) / (1 << 24);
  }
  return samples;
}

template <class Module>
class ZAutoEqDisplayFixture : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    root->size = {447, 223};
    Open();
    module.Initialize();
    module.SetSampleRate(48000.0);
    module.SetChannelCount(2);
    module.Setup();
    module.ResetBeforeSetup();
    module.ResetProcessing();
  }
  void TearDown() override {
    displays.clear();
    module.Uninitialize();
    ZControlsFixture::TearDown();
  }
  template <class Display>
  Display& OpenDisplay() {
    displays = ZModuleDisplay::Create(module, *root);
    EXPECT_EQ(displays.size(), 1u);
    auto& display = dynamic_cast<Display&>(*displays.at(0));
    Place(display.Editor(), {0, 0}, {447, 223});
    display.Editor().Relayout();
    return display;
  }
  using ZControlsFixture::Open;
  // Half a second of noise through the module; the frames its analyser completed meanwhile.
  int32_t FramesOverNoise() {
    ZAutoEqFrameCounter counter(module.Analysis.Analyzer);
    moduletest::RunDirect(module, AutoEqNoise(24000));
    return counter.frames.load();
  }

  Module module{ZPluginCreationContext{nullptr, ZString("Eq"), ZString()}};
  std::vector<std::unique_ptr<ZModuleDisplay>> displays;
};

using ZFreeformEqDisplayTest = ZAutoEqDisplayFixture<ZFreeformEqualizer>;
using ZAutoEqDisplayTest = ZAutoEqDisplayFixture<ZAutoEqualizerPlugin>;

TEST_F(ZFreeformEqDisplayTest, TheAnalyzerRunsOnlyWhileThePanelIsOpen) {
  EXPECT_EQ(FramesOverNoise(), 0) << "no panel, no spectrum work";
  ZFreeformEqDisplay& display = OpenDisplay<ZFreeformEqDisplay>();
  EXPECT_TRUE(display.IsAttached());
  EXPECT_EQ(module.Analysis.Analyzer.GetViewCount(), 1);
  EXPECT_GT(FramesOverNoise(), 0);
  displays.clear();
  EXPECT_EQ(module.Analysis.Analyzer.GetViewCount(), 0);
  EXPECT_EQ(FramesOverNoise(), 0);
}

TEST_F(ZAutoEqDisplayTest, TheAnalyzerRunsOnlyWhileThePanelIsOpen) {
  ZAutoEqDisplay& display = OpenDisplay<ZAutoEqDisplay>();
  EXPECT_TRUE(display.IsAttached());
  EXPECT_EQ(module.Analysis.Analyzer.GetViewCount(), 1);
  // Without an editor window the module feeds its analyser only when it runs hidden.
  EXPECT_EQ(FramesOverNoise(), 0);
  module.Analysis.Analyzer.EnableWhenHidden.store(true);
  EXPECT_GT(FramesOverNoise(), 0) << "the live input and output curves";
  module.Analysis.Analyzer.EnableWhenHidden.store(false);
  displays.clear();
  EXPECT_EQ(module.Analysis.Analyzer.GetViewCount(), 0);
  EXPECT_EQ(FramesOverNoise(), 0);
}

// The display is the band graph's control while it lives; a capture switches the bands, and with
// them their curves, off until it ends.
TEST_F(ZAutoEqDisplayTest, TheDisplayIsTheBandGraphsControlAndHidesTheCurvesWhileCapturing) {
  EXPECT_EQ(module.BandPart.Display.load(), nullptr);
  ZAutoEqDisplay& display = OpenDisplay<ZAutoEqDisplay>();
  EXPECT_EQ(module.BandPart.Display.load(), static_cast<EqDisplayView*>(&display));
  const auto curvesShown = [&display] {
    return display.Graph().Curves[0].HasFlags(ZGraphLayer::kVisible) &&
           display.Graph().Curves[1].HasFlags(ZGraphLayer::kVisible);
  };
  display.Tick();
  EXPECT_TRUE(curvesShown());
  module.Analysis.StartCapture(false, false);
  EXPECT_FALSE(module.BandPart.BandShapeGraphEnabled);
  display.Tick();
  EXPECT_FALSE(curvesShown());
  module.Analysis.StopCapture();
  display.Tick();
  EXPECT_TRUE(curvesShown());
  displays.clear();
  EXPECT_EQ(module.BandPart.Display.load(), nullptr);
}

TEST_F(ZAutoEqDisplayTest, ABandPointDraggedRaisesTheBandsGain) {
  ZAutoEqDisplay& display = OpenDisplay<ZAutoEqDisplay>();
  ZGraphBandLayer& bands = display.Bands();
  ASSERT_EQ(bands.PointCount(), ZAutoEqualizerPlugin::kBandCount);
  {
    const ZLockGuard guard = ZLockGuard::FromPointer(bands.GetPointLock(), true, true);
    ZEqShapeBase& band = bands.PointAt(0);
    band.Enabled = true;
    band.X = 3.0;
    band.Y = 0.0;
    bands.CommitPoints();
  }
  const ZPoint at{static_cast<int32_t>(bands.ToPixelX(3.0)),
                  static_cast<int32_t>(bands.ToPixelY(0.0))};
  const ZPoint to{at.x, at.y - 40};
  for (auto [type, point] :
       {std::pair{ZInputEvent::kLeftDown, at}, std::pair{ZInputEvent::kMouseMove, to},
        std::pair{ZInputEvent::kLeftUp, to}}) {
    ZInputEvent e = Event(type, point);
    display.Editor().OnEvent(e);
  }
  EXPECT_GT(bands.PointAt(0).Y, 3.0) << "the module's own band moved";
  EXPECT_NEAR(bands.PointAt(0).X, 3.0, 1e-9);
}

TEST_F(ZFreeformEqDisplayTest, TheCurveIsTheModulesAndADragEditsIt) {
  ZFreeformEqDisplay& display = OpenDisplay<ZFreeformEqDisplay>();
  ZEnvelopeGraph& curve = display.CurveLayer();
  ASSERT_EQ(curve.GetEnvelope(), &module.Curve);
  ASSERT_EQ(module.Curve.GetPointCount(), 2);
  const ZControlPoint& first = module.Curve.GetPoint(0);
  const ZPoint at{static_cast<int32_t>(curve.ToPixelX(first.x)),
                  static_cast<int32_t>(curve.ToPixelY(first.y))};
  const ZPoint to{at.x, at.y - 50};
  for (auto [type, point] :
       {std::pair{ZInputEvent::kLeftDown, at}, std::pair{ZInputEvent::kMouseMove, to},
        std::pair{ZInputEvent::kLeftUp, to}}) {
    ZInputEvent e = Event(type, point);
    display.Editor().OnEvent(e);
  }
  EXPECT_GT(module.Curve.GetPoint(0).y, 0.2) << "the drag raised the module's own curve";
  // Its points read as the module's tooltips.
  ASSERT_NE(curve.PointFormatter, nullptr);
  ZString text;
  curve.PointFormatter(text, curve, module.Curve.GetPoint(0));
  EXPECT_EQ(text.ToUtf8(), module.PointTooltip(module.Curve.GetPoint(0).x,
                                               module.Curve.GetPoint(0).y).ToUtf8());
  EXPECT_EQ(text.ToUtf8().rfind("Frequency : ", 0), 0u);
}

// The captured spectra are drawn about their means as fractions of "Range", and follow it.
TEST_F(ZFreeformEqDisplayTest, TheCapturedSpectraFollowTheCapturesAndTheRange) {
  ZFreeformEqDisplay& display = OpenDisplay<ZFreeformEqDisplay>();
  ZAutoEqCurvesLayer& layer = display.AnalysisLayer();
  for (int32_t i = 0; i < ZAutoEqAnalysis::kPoints; ++i)
    module.Analysis.Source[static_cast<size_t>(i)] = i < ZAutoEqAnalysis::kPoints / 2 ? -6.0f : 6.0f;
  module.Analysis.SourceDefined = true;
  EXPECT_EQ(layer.ShownValue(false, 0), 0.0) << "taken only at a tick";
  display.Tick();
  // Range 24 dB: -6 and +6 about a mean of 0.
  EXPECT_DOUBLE_EQ(layer.ShownValue(false, 0), -0.25);
  EXPECT_DOUBLE_EQ(layer.ShownValue(false, ZAutoEqAnalysis::kPoints - 1), 0.25);
  EXPECT_EQ(layer.ShownValue(true, 0), 0.0) << "no target captured";

  module.Range.GetValue().Set(4.0);
  display.Tick();
  EXPECT_DOUBLE_EQ(layer.ShownValue(false, ZAutoEqAnalysis::kPoints - 1), 1.0) << "clipped";
  module.Analysis.SourceDefined = false;
  display.Tick();
  EXPECT_EQ(layer.ShownValue(false, 0), 0.0);
}

}  // namespace
