#include "dsp/analysis/ZSpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class FakeView : public ZSpectrumAnalyzerView {
 public:
  void ShowLevelRange(bool left, bool right, double floor) override {
    leftAxis = left;
    rightAxis = right;
    levelFloor = floor;
  }
  void SetAxisColors(uint32_t axis, uint32_t) override { axisColor = axis; }
  void Invalidate() override { ++invalidated; }
  void SetViewOptions(uint8_t flags) override { viewFlags = flags; }

  uint8_t viewFlags = 0;
  bool leftAxis = false;
  bool rightAxis = false;
  double levelFloor = 0.0;
  uint32_t axisColor = 0;
  int32_t invalidated = 0;
};

constexpr int32_t kBlock = 100;

struct Signals {
  std::vector<float> left = std::vector<float>(kBlock, 0.5f);
  std::vector<float> right = std::vector<float>(kBlock, -0.25f);
  std::array<const float*, 2> pointers = {left.data(), right.data()};
  const float* const* Get() const { return pointers.data(); }
};

int32_t Fill(ZSpectrumAnalyzer& analyzer, int32_t channel) {
  return analyzer.GetChannel(channel).GetLevel(0).fill;
}

// A set-up analyser with one view attached.
struct ShownAnalyzer {
  explicit ShownAnalyzer(uint8_t flags, int32_t source, int32_t mode = ZSpectrumAnalyzer::kMix) {
    analyzer.SourceOptions = static_cast<uint8_t>((analyzer.SourceOptions & ~0x06) | flags);
    analyzer.Source = source;
    analyzer.Mode = mode;
    analyzer.Setup(48000.0, true);
    analyzer.AttachView(view);
  }
  ZSpectrumAnalyzer analyzer;
  FakeView view;
};

constexpr uint8_t kInput = ZSpectrumAnalyzer::kInputSourceOffered;
constexpr uint8_t kSide = ZSpectrumAnalyzer::kSideChainSourceOffered;

}  // namespace

TEST(ZSpectrumAnalyzer, RoutesFromSourceAndFlags) {
  const int32_t both[6] = {0, 1, 2, 3, 4, 5};
  const int32_t inputOnly[6] = {0, 1, 3, 3, 3, 3};
  const int32_t sideOnly[6] = {1, 2, 5, 1, 1, 1};
  ZSpectrumAnalyzer analyzer;
  for (int32_t source = 0; source < 6; ++source) {
    analyzer.Source = source;
    analyzer.SourceOptions = kInput | kSide;
    EXPECT_EQ(analyzer.GetRoute(), both[source]);
    analyzer.SourceOptions = kInput;
    EXPECT_EQ(analyzer.GetRoute(), inputOnly[source]);
    analyzer.SourceOptions = kSide;
    EXPECT_EQ(analyzer.GetRoute(), sideOnly[source]);
    analyzer.SourceOptions = 0;
    EXPECT_EQ(analyzer.GetRoute(), 1);
  }
}

TEST(ZSpectrumAnalyzer, EachRouteFeedsItsSignalsToTheirChannels) {
  struct Case {
    uint8_t flags;
    int32_t source;
    int32_t mode;
    // Which of input, output, side-chain reach channel 0 and channel 1.
    const char* channel0;
    const char* channel1;
    bool twoCurves;
  };
  const Case cases[] = {
      {kSide, 4, ZSpectrumAnalyzer::kMix, "o", "", false},
      {kInput | kSide, 2, ZSpectrumAnalyzer::kMix, "s", "", false},
      {0, 2, ZSpectrumAnalyzer::kMix, "o", "", false},
      {kInput | kSide, 0, ZSpectrumAnalyzer::kLeftAndRight, "i", "i", true},
      {kInput | kSide, 3, ZSpectrumAnalyzer::kMix, "i", "o", true},
      {kInput | kSide, 4, ZSpectrumAnalyzer::kRight, "i", "s", true},
      {kInput | kSide, 5, ZSpectrumAnalyzer::kLeft, "o", "s", true},
  };
  const Signals signals;
  for (const Case& c : cases) {
    for (const char which : std::string("ios")) {
      ShownAnalyzer shown(c.flags, c.source, c.mode);
      const float* const* block = signals.Get();
      shown.analyzer.ProcessAudio(which == 'i' ? block : nullptr, which == 'o' ? block : nullptr,
                                  which == 's' ? block : nullptr, kBlock, 2);
      const bool to0 = std::string(c.channel0).find(which) != std::string::npos;
      const bool to1 = std::string(c.channel1).find(which) != std::string::npos;
      EXPECT_EQ(Fill(shown.analyzer, 0), to0 ? kBlock : 0) << c.source << which;
      EXPECT_EQ(Fill(shown.analyzer, 1), to1 ? kBlock : 0) << c.source << which;
    }
    ShownAnalyzer shown(c.flags, c.source, c.mode);
    EXPECT_EQ(shown.analyzer.ShowsTwoCurves(), c.twoCurves) << c.source;
  }
}

TEST(ZSpectrumAnalyzer, FeedingGate) {
  const Signals signals;
  ZSpectrumAnalyzer analyzer;
  analyzer.Setup(48000.0, true);
  // No view, "EnableWhenHidden" off: nothing.
  analyzer.ProcessAudio(nullptr, signals.Get(), nullptr, kBlock, 2);
  EXPECT_EQ(Fill(analyzer, 0), 0);
  // A view but frozen: nothing; frozen but analysing when hidden: fed.
  auto view = std::make_unique<FakeView>();
  analyzer.AttachView(*view);
  analyzer.Freeze = true;
  analyzer.ProcessAudio(nullptr, signals.Get(), nullptr, kBlock, 2);
  EXPECT_EQ(Fill(analyzer, 0), 0);
  analyzer.EnableWhenHidden = true;
  analyzer.ProcessAudio(nullptr, signals.Get(), nullptr, kBlock, 2);
  EXPECT_EQ(Fill(analyzer, 0), kBlock);
  // The crossover's output tap needs the analyser running, whatever "EnableWhenHidden" says.
  analyzer.Enabled = false;
  analyzer.UpdateDisplay(false);
  analyzer.FeedOutputTap(signals.Get(), kBlock, 2);
  EXPECT_EQ(Fill(analyzer, 0), kBlock);
  analyzer.FeedInputTap(nullptr, nullptr, kBlock, 2);
  analyzer.ProcessAudio(nullptr, signals.Get(), nullptr, kBlock, 2);
  EXPECT_EQ(Fill(analyzer, 0), 2 * kBlock);
  // A destroyed view leaves the list and no longer opens the gate.
  analyzer.EnableWhenHidden = false;
  analyzer.Freeze = false;
  analyzer.Enabled = true;
  analyzer.UpdateDisplay(false);
  view.reset();
  EXPECT_EQ(analyzer.GetViewCount(), 0);
  analyzer.ProcessAudio(nullptr, signals.Get(), nullptr, kBlock, 2);
  EXPECT_EQ(Fill(analyzer, 0), 2 * kBlock);
}

TEST(ZSpectrumAnalyzer, ViewsOutliveOrPrecedeTheAnalyser) {
  FakeView view;
  {
    ZSpectrumAnalyzer analyzer;
    analyzer.SourceOptions |= ZSpectrumAnalyzer::kRightLevelAxis;
    analyzer.Setup(44100.0, true);
    analyzer.AxisColor = 0xFF112233u;
    for (int32_t i = 0; i < 100; ++i) {
      FakeView opened;
      analyzer.AttachView(opened);
      analyzer.AttachView(view);
      EXPECT_EQ(analyzer.GetViewCount(), 2);
      analyzer.DetachView(view);
    }
    EXPECT_EQ(analyzer.GetViewCount(), 0);
    analyzer.AttachView(view);
    EXPECT_EQ(view.GetAnalyzer(), &analyzer);
    EXPECT_TRUE(view.leftAxis);
    EXPECT_TRUE(view.rightAxis);
    EXPECT_EQ(view.levelFloor, -60.0);
    EXPECT_EQ(view.axisColor, 0xFF112233u);
    EXPECT_EQ(view.viewFlags, 0x78);
  }
  EXPECT_EQ(view.GetAnalyzer(), nullptr);
}

TEST(ZSpectrumAnalyzer, LayerVisibilityByModeRouteAndSwitches) {
  ShownAnalyzer shown(0, 1, ZSpectrumAnalyzer::kLeftAndRight);
  ZSpectrumAnalyzer& analyzer = shown.analyzer;
  analyzer.CurveEnabled = {true, false, true, false};
  analyzer.UpdateDisplay(true);
  const std::array<bool, 8> leftAndRight = {true, true, false, false, true, true, false, false};
  for (int32_t layer = 0; layer < 8; ++layer)
    EXPECT_EQ(analyzer.CurveLayers[static_cast<size_t>(layer)].visible,
              leftAndRight[static_cast<size_t>(layer)])
        << layer;
  analyzer.Mode = ZSpectrumAnalyzer::kMix;
  analyzer.UpdateDisplay(true);
  for (int32_t layer = 1; layer < 8; layer += 2)
    EXPECT_FALSE(analyzer.CurveLayers[static_cast<size_t>(layer)].visible);
  EXPECT_TRUE(analyzer.CurveLayers[0].visible);
  // Single curve: kind 0's own colour is Color1; its band takes the first row.
  EXPECT_EQ(analyzer.CurveLayers[0].color, analyzer.CurveDisplays[0].Color1);
  EXPECT_EQ(analyzer.CurveLayers[0].bandRow, 0);
  EXPECT_TRUE(analyzer.CurveLayers[0].peaks);
  // Off with the sonogram on: only the forced kind is analysed, the curve layers are hidden.
  analyzer.Enabled = false;
  analyzer.SonogramEnabled = true;
  analyzer.UpdateDisplay(true);
  for (const ZAnalyzerLayerLook& look : analyzer.CurveLayers) EXPECT_FALSE(look.visible);
  EXPECT_TRUE(analyzer.SonogramVisible);
  EXPECT_TRUE(analyzer.IsRunning());
  EXPECT_NE(analyzer.GetChannel(0).GetAverager(0, 0), nullptr);
  EXPECT_EQ(analyzer.GetChannel(0).GetAverager(0, 2), nullptr);
}

TEST(ZSpectrumAnalyzer, PrefilterCurve) {
  ZSpectrumAnalyzer analyzer;
  analyzer.Setup(48000.0, true);
  EXPECT_FALSE(analyzer.IsPrefilterActive());
  analyzer.Depth = 0.0;
  analyzer.UpdateDisplay(false);
  ASSERT_TRUE(analyzer.IsPrefilterActive());
  for (int32_t i = 0; i < kSpectrumCurvePoints; ++i) ASSERT_EQ(analyzer.GetPrefilterCurve()[i], 1.0f);
  // 20 dB all along: a tenth.
  analyzer.Depth = 1.0;
  analyzer.Prefiltering.SetLine(20.0, 20.0);
  analyzer.UpdateDisplay(false);
  EXPECT_NEAR(analyzer.GetPrefilterCurve()[0], 0.1f, 1e-6f);
  EXPECT_NEAR(analyzer.GetPrefilterCurve()[1023], 0.1f, 1e-6f);
  std::array<float, kSpectrumCurvePoints> curve;
  curve.fill(2.0f);
  analyzer.ApplyPrefilter(curve.data());
  EXPECT_NEAR(curve[500], 0.2f, 1e-6f);
}

TEST(ZSpectrumAnalyzer, LevelScaleRebuildsOnlyOnChange) {
  ShownAnalyzer shown(0, 1);
  ZSpectrumAnalyzer& analyzer = shown.analyzer;
  const int32_t builds = analyzer.GetLevelScaleBuilds();
  analyzer.ResolutiondB = -90;
  analyzer.ApplyDisplaySettings();
  EXPECT_EQ(analyzer.GetLevelScaleBuilds(), builds + 1);
  analyzer.ApplyDisplaySettings();
  EXPECT_EQ(analyzer.GetLevelScaleBuilds(), builds + 1);
  EXPECT_EQ(analyzer.GetLevelTicks().front(), -90.0);
  EXPECT_EQ(shown.view.levelFloor, -90.0);
}

TEST(ZSpectrumAnalyzer, ExternalChannelsTakeTheOptionsWithTheirOwnKinds) {
  ZSpectrumChannel one, all;
  ZSpectrumAnalyzer analyzer;
  analyzer.AddExternalChannel(one, 2);
  analyzer.AddExternalChannel(all, -1);
  analyzer.AverageLength = 0.5;
  analyzer.Setup(48000.0, true);
  EXPECT_EQ(one.GetAverager(0, 0), nullptr);
  EXPECT_NE(one.GetAverager(0, 2), nullptr);
  for (int32_t kind = 0; kind < 4; ++kind) EXPECT_NE(all.GetAverager(0, kind), nullptr);
  EXPECT_EQ(all.GetAveragingTime(), 0.5);
  analyzer.RemoveExternalChannel(one);
  analyzer.RemoveExternalChannel(all);
}

// The audio side feeds while the GUI side re-sets the analyser up, fetches curves and attaches
// and destroys views: the feed never waits, set-up never races the feed (ASan/TSan builds).
TEST(ZSpectrumAnalyzer, FeedingAgainstSetupCurveReadsAndViews) {
  ZSpectrumAnalyzer analyzer;
  analyzer.EnableWhenHidden = true;
  analyzer.Setup(48000.0, true);
  const Signals signals;
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    while (!stop.load())
      analyzer.ProcessAudio(nullptr, signals.Get(), nullptr, kBlock, 2);
  });
  std::array<float, kSpectrumCurvePoints> curve{};
  for (int32_t round = 0; round < 40; ++round) {
    analyzer.FFTSizePow = 10 + round % 3;
    analyzer.Setup(48000.0, true);
    FakeView view;
    analyzer.AttachView(view);
    analyzer.FetchLayerCurve(0, curve.data());
  }
  stop = true;
  audio.join();
  EXPECT_EQ(analyzer.GetViewCount(), 0);
  EXPECT_EQ(analyzer.GetFFTSize(), 1 << (10 + 39 % 3));
}
