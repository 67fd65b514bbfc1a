#include "modules/equalizer/ZFreeformEqualizer.h"

#include <gtest/gtest.h>

#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "dsp/convolution/ZConvolution.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZLockable.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/audioplugin/ZMemoryBudgetShare.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/plugin/audioplugin/ZRefusedSettingReport.h"

namespace {

using moduletest::ModuleRack;
using moduletest::SetKnob;
using moduletest::Stereo;

class FreeformRack : public ::testing::Test {
 protected:
  ZFreeformEqualizer& Module() { return static_cast<ZFreeformEqualizer&>(*rack.module); }

  // The curve through (x, y) points, as the editor leaves it; the next block rebuilds.
  void DrawCurve(const std::vector<std::pair<double, double>>& points) {
    ZFreeformEqualizer& m = Module();
    {
      // As the editor does: a table build may still be rendering the curve.
      const ZLockGuard lock(m.GetAutomationLock(), true, true);
      m.Curve.RemoveAllPoints();
      m.Curve.BumpRevision();
      for (const auto& [x, y] : points) m.Curve.AddPoint(x, y, 0, 0.0);
      m.Curve.Update();
    }
    ZEnvelopeChange change{nullptr, nullptr, -1};
    m.Curve.OnChange.ExecuteImmediately(&change);
  }

  // A knob change as the host makes it, with the deferred listeners run.
  static void Turn(ZParameter& parameter, double normalized) {
    SetKnob(parameter, normalized);
    ZEventQueue::Global().ExecutePendingEvents();
  }

  static Stereo Sine(double hertz, size_t length, double amplitude = 0.25) {
    Stereo s(2, std::vector<float>(length));
    for (size_t i = 0; i < length; ++i)
      s[0][i] = s[1][i] =
          static_cast<float>(amplitude * std::sin(2.0 * M_PI * hertz * i / 48000.0));
    return s;
  }

  // One 512-sample block of the 1 kHz tone of 0.25, from its sample `start`.
  static Stereo TonePiece(size_t start) {
    Stereo piece(2, std::vector<float>(512));
    for (size_t s = 0; s < 512; ++s)
      piece[0][s] = piece[1][s] =
          static_cast<float>(0.25 * std::sin(2.0 * M_PI * 1000.0 * (start + s) / 48000.0));
    return piece;
  }

  // True when no sample moves from the one before by more than a 1 kHz sine of 0.5 can (with
  // 5 % to spare): a larger step is a click.
  static bool NoClick(const std::vector<float>& x) {
    const double slope = 0.5 * 2.0 * M_PI * 1000.0 / 48000.0;
    double worst = 0.0;
    for (size_t i = 1; i < x.size(); ++i)
      worst = std::max(worst, std::fabs(double{x[i]} - x[i - 1]));
    return worst < slope * 1.05;
  }

  static double PeakFrom(const std::vector<float>& x, size_t from) {
    double p = 0.0;
    for (size_t i = from; i < x.size(); ++i) p = std::max(p, std::fabs(double{x[i]}));
    return p;
  }

  // Runs blocks of noise (the first takes a change up; silence would let the module sleep)
  // until they have adopted the table built on the worker pool; false when that takes more
  // than a few seconds.
  bool SettleTableBuild() {
    for (int32_t i = 0; i < 5000; ++i) {
      rack.Run(moduletest::Noise(512, 0.1f));
      if (!Module().IsTableBuildPending()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Plays `lead` samples of the tone (whole cycles; the flat curve passes it at unity), then
  // draws +6 dB everywhere and plays on block by block, pausing while a rebuild is under way,
  // as long as more(block) says; returns what followed the change.
  std::vector<float> PlayThroughSixDbStep(size_t lead, const std::function<bool(int32_t)>& more) {
    ZFreeformEqualizer& m = Module();
    Turn(m.Range, (12.0 - 1.0) / 63.0);
    EXPECT_NEAR(PeakFrom(rack.Run(Sine(1000.0, lead))[0], lead / 2), 0.25, 0.25 * 0.01)
        << "flat curve: unity";
    DrawCurve({{ZFreeformEqualizer::kMinX, 0.5}, {ZFreeformEqualizer::kMaxX, 0.5}});
    const ZConvolution::Glitches before = ZConvolution::GetGlitchTotals();
    const int64_t dryBefore = m.GetDryBlockCount();
    std::vector<float> out;
    for (int32_t block = 0; block < 5000 && more(block); ++block) {
      const Stereo result = rack.Run(TonePiece(lead + 512 * static_cast<size_t>(block)));
      out.insert(out.end(), result[0].begin(), result[0].end());
      if (m.IsTableBuildPending() || m.GetConvolution().IsTaskInFlight())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const ZConvolution::Glitches after = ZConvolution::GetGlitchTotals();
    starved_ = after.late != before.late || after.dropped != before.dropped;
    dryBlocks_ = m.GetDryBlockCount() - dryBefore;
    return out;
  }

  // A stage that a starved worker leaves late is left out at the block's deadline, by design
  // (the convolution's own tests cover that), and its gap would read as a click here.
  // A block the rebuild left unprocessed (its lock busy on a worker) would read as a click too.
  void ExpectNoClickUnlessStarved(const std::vector<float>& out) {
    EXPECT_EQ(dryBlocks_, 0);
    if (starved_) GTEST_SKIP() << "a convolution stage ran late on a starved worker";
    EXPECT_TRUE(NoClick(out));
  }

  // A host change of a "Shape" point parameter (value index = 4 x point + component).
  void MoveShape(int32_t index, double normalized) {
    SetKnob(Module().ShapeParameters.GetProxy(index), normalized);
  }

  ModuleRack rack{"Free Eq", &ZFreeformEqualizer::Create, 512, 2};
  bool starved_ = false;
  int64_t dryBlocks_ = 0;
};

TEST(FreeformTables, FrameSizeAndOverlapFollowQualityAndRate) {
  struct Case {
    int32_t quality;
    double rate;
    int32_t size;
    double overlap;
  };
  const Case cases[] = {{0, 48000.0, 2048, 0.75},    {1, 48000.0, 4096, 0.75},
                        {2, 48000.0, 8192, 0.875},   {3, 48000.0, 8192, 0.875},
                        {4, 48000.0, 8192, 0.96875}, {2, 44100.0, 8192, 0.875},
                        {2, 96000.0, 16384, 0.875},  {0, 22050.0, 1024, 0.75},
                        // c = 6144 lies as far from 4096 as from 8192: the tie takes the smaller.
                        {2, 36000.0, 4096, 0.875}};
  for (const Case& c : cases) {
    EXPECT_EQ(ZFreeformEqualizer::FrameSize(c.quality, c.rate), c.size) << c.quality << c.rate;
    EXPECT_DOUBLE_EQ(ZFreeformEqualizer::FrameOverlap(c.quality), c.overlap) << c.quality;
  }
}

TEST(FreeformTables, GainTableScalesTheCurveByRangeAndDryWet) {
  ZEnvelope envelope;
  envelope.MinX = ZFreeformEqualizer::kMinX;
  envelope.MaxX = ZFreeformEqualizer::kMaxX;
  envelope.MinY = -1.0;
  envelope.MaxY = 1.0;
  // 0 below 100 Hz, rising to +1 at 1 kHz, falling to -1 at 20 kHz.
  for (const auto& [x, y] : {std::pair{ZFreeformEqualizer::kMinX, 0.0}, std::pair{2.0, 0.0},
                             std::pair{3.0, 1.0}, std::pair{ZFreeformEqualizer::kMaxX, -1.0}})
    envelope.AddPoint(x, y, 0, 0.0);
  envelope.Update();
  ZEnvelopeCurve curve;
  ASSERT_TRUE(curve.Build(envelope, true, true));
  const int32_t n = 64;
  std::vector<double> binLog(n / 2);
  for (int32_t k = 0; k < n / 2; ++k) binLog[k] = std::log10(std::max(k * 48000.0 / n, 1.0));

  struct Case {
    double range;
    double dryWet;
  };
  for (const Case c : {Case{12.0, 1.0}, Case{12.0, 0.5}, Case{24.0, 0.0}, Case{1.0, 1.0}}) {
    std::vector<float> table(n);
    ZFreeformEqualizer::FillGainTable(curve, binLog.data(), table.data(), n, c.range, c.dryWet);
    for (int32_t k = 1; k < n / 2; ++k) {
      const double hertz = k * 48000.0 / n;
      // The curve holds its last value above 20 kHz.
      const double x = std::min(std::log10(hertz), ZFreeformEqualizer::kMaxX);
      double y = 0.0;  // the curve by hand
      if (x > 2.0 && x <= 3.0) y = x - 2.0;
      if (x > 3.0) y = 1.0 - 2.0 * (x - 3.0) / (ZFreeformEqualizer::kMaxX - 3.0);
      const double expected = std::pow(10.0, y * c.range * c.dryWet / 20.0);
      EXPECT_NEAR(table[2 * k], expected, 1e-5 * expected) << k << " " << c.dryWet;
      EXPECT_EQ(table[2 * k + 1], table[2 * k]);
    }
    EXPECT_EQ(table[0], table[2]);
    EXPECT_EQ(table[1], table[n - 1]);
    if (c.dryWet == 0.0) {
      for (float g : table) EXPECT_EQ(g, 1.0f);
    }
  }
}

TEST_F(FreeformRack, ParametersComeInTheirOrderWithTheirDefaults) {
  const char* const names[] = {"Dry/Wet",
                               "Range",
                               "Gain",
                               "Minimum phase",
                               "Quality",
                               "Perform analyse source",
                               "Perform analyse source from sidechain",
                               "Perform analyse target",
                               "Perform equalize"};
  const size_t first = moduletest::ExpectParameterOrder(Module(), names);
  const auto& parameters = Module().GetRegisteredParameters();
  ASSERT_LT(first, parameters.size());
  for (size_t i = 5; i < std::size(names); ++i)
    EXPECT_EQ(parameters[first + i]->GetKey().ToUtf8(), "") << names[i];

  ZFreeformEqualizer& m = Module();
  EXPECT_EQ(m.DryWet.GetKey().ToUtf8(), "DryWet");
  EXPECT_EQ(m.MinimumPhase.GetKey().ToUtf8(), "MinPhase");
  EXPECT_EQ(m.Range.GetKey().ToUtf8(), "Range");
  EXPECT_DOUBLE_EQ(m.Range.GetValue().Get(), 24.0);
  EXPECT_EQ(m.Gain.GetName(true).ToUtf8(), "Output");
  EXPECT_EQ(m.Quality.GetValueText().ToUtf8(), "High");
  EXPECT_FALSE(m.MinimumPhase.IsOn());
  // The default curve: flat at 0 from 20 Hz to 20 kHz, so every gain is exactly 1.
  ASSERT_EQ(m.Curve.GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(m.Curve.GetPoint(0).x, ZFreeformEqualizer::kMinX);
  EXPECT_DOUBLE_EQ(m.Curve.GetPoint(1).x, ZFreeformEqualizer::kMaxX);
  const std::vector<float> table = m.CopyGainTable();
  ASSERT_EQ(table.size(), 8192u);
  for (float g : table) ASSERT_EQ(g, 1.0f);

  // The host list, as a container that offers its modules' parameters builds it, holds the
  // curve's 32 points after the module's parameters, four parameters each, under "Shape".
  ASSERT_EQ(m.ShapeParameters.GetProxyCount(), 128);
  m.BuildHostParameterList();
  const int32_t count = m.GetParameterEntryCount();
  int32_t shape = 0;
  while (shape < count && m.GetHostParameterName(shape, true).ToUtf8() != "Shape - Point 1 X")
    ++shape;
  ASSERT_LE(shape + 128, count);
  EXPECT_EQ(m.GetHostParameterName(shape - 1, true).ToUtf8(), "Smoothness");
  const char* const components[] = {"X", "Y", "curvature", "smoothness"};
  for (int32_t i = 0; i < 128; ++i) {
    const std::string expected =
        "Shape - Point " + std::to_string(i / 4 + 1) + " " + components[i % 4];
    EXPECT_EQ(m.GetHostParameterName(shape + i, true).ToUtf8(), expected) << i;
  }
}

TEST_F(FreeformRack, ShapeParametersMoveTheCurveThroughATableBuildOnThePool) {
  ZFreeformEqualizer& m = Module();
  Turn(m.Range, (12.0 - 1.0) / 63.0);
  rack.Run(moduletest::Noise(512, 0.1f));
  // Both end points to y = 0.5: +6 dB everywhere. The host's thread only marks the change.
  MoveShape(4 * 0 + ZEnvelopeParameters::kY, 0.75);
  MoveShape(4 * 1 + ZEnvelopeParameters::kY, 0.75);
  EXPECT_EQ(m.CopyGainTable()[100], 1.0f);
  // The next block queues the build; only a later block adopts it.
  rack.Run(moduletest::Noise(512, 0.1f));
  EXPECT_TRUE(m.IsTableBuildPending());
  ASSERT_TRUE(SettleTableBuild());
  const float sixDb = static_cast<float>(std::pow(10.0, 6.0 / 20.0));
  for (const float g : m.CopyGainTable()) ASSERT_NEAR(g, sixDb, 1e-5f);
  EXPECT_DOUBLE_EQ(m.Curve.GetPoint(1).y, 0.5);
}

// A table build takes no lock that a block or a set-up holds: the block renders the curve
// under the curve's lock (the automation lock), which it holds already, and the build on the
// pool makes the table from that. It finishes while the lock stays held, and a set-up holding
// the lock stops it.
TEST_F(FreeformRack, ATableBuildFinishesWhileTheCurveLockIsHeld) {
  ZFreeformEqualizer& m = Module();
  Turn(m.Range, (12.0 - 1.0) / 63.0);
  rack.Run(moduletest::Noise(512, 0.1f));
  const float flat = m.CopyGainTable()[100];
  MoveShape(4 * 0 + ZEnvelopeParameters::kY, 0.75);
  {
    const ZLockGuard hold(*m.Curve.GetLock(), true, true);
    rack.Run(moduletest::Noise(512, 0.1f));
    ASSERT_TRUE(m.IsTableBuildPending());
    // Blocks go on meanwhile (this thread holds the lock), and ask again where the pool was busy.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m.CopyGainTable()[100] == flat && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
      rack.Run(moduletest::Noise(512, 0.1f));
    }
    EXPECT_NE(m.CopyGainTable()[100], flat);
    m.Setup();
  }
  // The change is not lost: the next blocks build it.
  MoveShape(4 * 1 + ZEnvelopeParameters::kY, 0.75);
  rack.Run(moduletest::Noise(512, 0.1f));
  ASSERT_TRUE(SettleTableBuild());
  const float sixDb = static_cast<float>(std::pow(10.0, 6.0 / 20.0));
  EXPECT_NEAR(m.CopyGainTable()[100], sixDb, 1e-5f);
}

// In minimum phase a host change leaves the impulse to the worker pool; with the host context's
// immediate rebuilds the deferred change event builds it, before any block.
TEST_F(FreeformRack, ImmediateRebuildsBuildTheImpulseBeforeTheNextBlock) {
  ZFreeformEqualizer& m = Module();
  Turn(m.Quality, 0.0);
  Turn(m.MinimumPhase, 1.0);
  auto kernelNow = [&] {
    const auto& kernel = m.GetConvolution().GetKernel();
    return std::vector<float>(kernel.Data(), kernel.Data() + kernel.Size());
  };
  const std::vector<float> flat = kernelNow();
  ASSERT_EQ(flat.size(), 2048u);

  MoveShape(ZEnvelopeParameters::kY, 0.9);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(kernelNow(), flat) << "deferred to the next block's re-setup";

  rack.container.ImmediateRebuild = true;
  MoveShape(4 + ZEnvelopeParameters::kY, 0.9);
  ZEventQueue::Global().ExecutePendingEvents();
  const std::vector<float> built = kernelNow();
  EXPECT_NE(built, flat);
  EXPECT_FALSE(m.GetConvolution().IsTaskInFlight());
  EXPECT_FALSE(m.GetConvolution().IsRebuildRequested());
  // The block that follows plays that impulse: nothing is left to rebuild.
  rack.Run(moduletest::Noise(512, 0.1f));
  EXPECT_FALSE(m.GetConvolution().IsRebuildRequested());
  EXPECT_FALSE(m.GetConvolution().IsTaskInFlight());
  EXPECT_EQ(kernelNow(), built);
}

TEST_F(FreeformRack, LatencyAndTailFollowThePhaseMode) {
  ZFreeformEqualizer& m = Module();
  EXPECT_EQ(m.GetLatency(), 8192);
  EXPECT_EQ(m.GetTail(), 8192);
  EXPECT_EQ(rack.MeasuredLatency(12000), 8192);
  Turn(m.Quality, 0.0);  // "Low"
  EXPECT_EQ(m.GetLatency(), 2048);
  EXPECT_EQ(rack.MeasuredLatency(4096), 2048);
  Turn(m.MinimumPhase, 1.0);
  EXPECT_TRUE(m.IsMinimumPhaseActive());
  EXPECT_EQ(m.GetLatency(), 0);
  EXPECT_EQ(m.GetTail(), 2048);
  EXPECT_EQ(rack.MeasuredLatency(4096), 0);
}

// A phase mode or quality whose lag would grow the routing lines past the instance's memory
// budget is refused before anything is sized for it: the setting goes back to the one in force,
// the load report names it, and the rack goes on processing within the budget.
TEST_F(FreeformRack, ALagWhoseRoutingLinesWouldPassTheBudgetIsRefused) {
  struct Case {
    ZParameter& setting;
    double inForce;
    double asked;
    const char* told;
    int32_t latency;
  };
  ZFreeformEqualizer& m = Module();
  const Case cases[] = {{m.Quality, 0.0, 1.0, "\"Quality\" of \"", 2048},
                        {m.MinimumPhase, 1.0, 0.0, "\"Minimum phase\" of \"", 0}};
  ZMemoryBudgetShare routing;
  ZMemoryBudgetShare filler;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    Turn(c.setting, c.inForce);
    ASSERT_EQ(m.GetLatency(), c.latency);
    m.ClaimRoutingLines(routing, routing.Bytes() + m.RoutingLinesShare() - m.RoutingLinesHeld());
    m.ClaimMemoryBudget(filler, filler.Bytes() + detail::kOversamplingBudgetBytes -
                                    m.MemoryBudgetUsed() - 1024);
    Turn(c.setting, c.asked);
    EXPECT_DOUBLE_EQ(c.setting.GetNormalized(), c.inForce);
    EXPECT_EQ(m.GetLatency(), c.latency);
    EXPECT_TRUE(RefusedOnce(m.GetSharedSettings().LoadMessages.ToUtf8(), c.told,
                            "its latency; it runs at "));
    EXPECT_EQ(moduletest::FirstNonFinite(rack.Run(moduletest::Noise(4096, 0.5f))), -1);
    EXPECT_LE(m.MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
    m.ClaimMemoryBudget(filler, 0);
  }
}

// A view that only keeps the analyser running.
struct FreeformAnalyzerView : ZSpectrumAnalyzerView {
  void SetViewOptions(uint8_t) override {}
  void ShowLevelRange(bool, bool, double) override {}
  void SetAxisColors(uint32_t, uint32_t) override {}
  void Invalidate() override {}
};

// Where a curve's frame peaks, and by how much.
std::pair<int32_t, float> FramePeak(ZSpectrumAnalyzer& analyzer, int32_t channel) {
  const ZSpectrumLevel& level = analyzer.GetChannel(channel).GetLevel(0);
  int32_t best = 0;
  for (int32_t i = 1; i < level.fill; ++i)
    if (std::fabs(level.frame[i]) > std::fabs(level.frame[best])) best = i;
  return {best, level.fill > 0 ? std::fabs(level.frame[best]) : 0.0f};
}

// The analyser sees the input delayed by the latency, so that an impulse lies where the output
// carries it; in minimum phase (no latency) both come at once.
TEST_F(FreeformRack, TheAnalyserHearsTheInputDelayedByTheLatency) {
  FreeformAnalyzerView view;
  ZFreeformEqualizer& m = Module();
  Turn(m.Quality, 0.0);  // "Low": 2048 samples
  for (const bool minimum : {false, true}) {
    Turn(m.MinimumPhase, minimum ? 1.0 : 0.0);
    ASSERT_TRUE(SettleTableBuild());
    ZSpectrumAnalyzer& analyzer = m.Analysis.Analyzer;
    analyzer.Source = 3;  // the input into the first curve, the output into the second
    analyzer.AttachView(view);
    analyzer.Setup(48000.0, true);
    const int32_t frame = analyzer.GetChannel(0).GetFrameSize();
    const int32_t latency = m.GetLatency();
    ASSERT_GT(frame, latency + 700);
    // An impulse, then silence past the latency, in host blocks longer than the analyser's pieces.
    Stereo block(2, std::vector<float>(700, 0.0f));
    block[0][50] = block[1][50] = 1.0f;
    for (int32_t i = 0; i * 700 < latency + 700; ++i) {
      rack.Run(block);
      block[0][50] = block[1][50] = 0.0f;
    }
    EXPECT_EQ(FramePeak(analyzer, 0).first, 50 + latency) << minimum;
    EXPECT_NEAR(FramePeak(analyzer, 1).first, 50 + latency, minimum ? 8 : 0) << minimum;
    analyzer.DetachView(view);
  }
}

// An analyser switched off while an impulse was still inside the delay starts again on silence:
// the input it heard the last time it ran never reaches its new input curve.
TEST_F(FreeformRack, AnAnalyserStartedAgainHearsNoInputFromTheLastTimeItRan) {
  FreeformAnalyzerView view;
  ZFreeformEqualizer& m = Module();
  Turn(m.Quality, 0.0);  // "Low": 2048 samples
  ASSERT_TRUE(SettleTableBuild());
  ZSpectrumAnalyzer& analyzer = m.Analysis.Analyzer;
  analyzer.Source = 3;
  analyzer.AttachView(view);
  analyzer.Setup(48000.0, true);
  const int32_t latency = m.GetLatency();
  Stereo block(2, std::vector<float>(700, 0.0f));
  block[0][50] = block[1][50] = 1.0f;
  rack.Run(block);  // the impulse is still inside the delay
  analyzer.Enabled = false;
  analyzer.UpdateDisplay(false);
  ASSERT_FALSE(analyzer.IsRunning());
  block[0][50] = block[1][50] = 0.0f;
  for (int32_t i = 0; i * 700 < latency + 700; ++i) rack.Run(block);

  analyzer.Enabled = true;
  analyzer.Setup(48000.0, true);
  ASSERT_TRUE(analyzer.IsRunning());
  for (int32_t i = 0; i * 700 < latency + 700; ++i) rack.Run(block);
  ASSERT_GT(analyzer.GetChannel(0).GetLevel(0).fill, latency);
  EXPECT_EQ(FramePeak(analyzer, 0).second, 0.0f);
  analyzer.DetachView(view);
}

// The frames filter exactly like a convolution with the table's zero-phase impulse, delayed by
// N, whatever the curve: a gentle tilt, and steps of 12 and 24 dB whose impulse rings across
// the whole kernel (a circular product of frame and gains would wrap that ringing around the
// frame). The host blocks are of odd lengths as well, so frames end inside blocks.
TEST_F(FreeformRack, LinearPhaseEqualsConvolutionWithTheKernel) {
  ZFreeformEqualizer& m = Module();
  Turn(m.Quality, 0.0);
  Turn(m.Range, (12.0 - 1.0) / 63.0);
  const int32_t n = 2048;
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> curve;
    int32_t block;
  };
  const Case cases[] = {
      {"tilt", {{ZFreeformEqualizer::kMinX, 0.0}, {ZFreeformEqualizer::kMaxX, 0.3}}, 512},
      {"corners",
       {{ZFreeformEqualizer::kMinX, 0.0},
        {2.5, 0.0},
        {2.5001, 1.0},
        {3.2, 1.0},
        {3.2001, -1.0},
        {ZFreeformEqualizer::kMaxX, -1.0}},
       331}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawCurve(c.curve);
    ASSERT_TRUE(SettleTableBuild());
    const Stereo input = moduletest::Noise(6 * n, 0.5f);
    const Stereo output = rack.Run(input, c.block);
    const std::vector<float> table = m.CopyGainTable();
    ASSERT_EQ(table.size(), static_cast<size_t>(n));

    // h[t] = the inverse real transform of the gains, by a direct cosine sum in double precision.
    std::vector<double> h(n);
    for (int32_t t = 0; t < n; ++t) {
      double sum = table[0] + table[1] * ((t % 2 == 0) ? 1.0 : -1.0);
      for (int32_t k = 1; k < n / 2; ++k)
        sum += 2.0 * table[2 * k] * std::cos(2.0 * M_PI * k * t / n);
      h[t] = sum / n;
    }
    double error = 0.0, energy = 0.0;
    for (int32_t t = 2 * n; t < 6 * n; ++t) {
      double expected = 0.0;
      for (int32_t j = -n / 2; j < n / 2; ++j)
        expected += h[(j + n) % n] * input[0][static_cast<size_t>(t - n - j)];
      const double d = output[0][static_cast<size_t>(t)] - expected;
      error += d * d;
      energy += expected * expected;
    }
    const double nullDb = 10.0 * std::log10(error / energy);
    RecordProperty(std::string("linear_phase_null_db_") + c.name, std::to_string(nullDb));
    EXPECT_LT(nullDb, -100.0);
  }
}

// The block that asks for a new table never waits for it: the frames keep their kernel until
// a later block adopts the new one, and the overlapping windows crossfade between the two.
TEST_F(FreeformRack, LinearPhaseChangesArriveAtALaterBlockWithoutAClick) {
  ZFreeformEqualizer& m = Module();
  Turn(m.Quality, 0.0);
  bool pendingAfterFirst = false;
  int32_t adopted = -1;
  // Until 24 blocks (three frames of lead and latency, and more) after the adoption.
  const std::vector<float> out = PlayThroughSixDbStep(12000, [&](int32_t block) {
    if (block == 1) pendingAfterFirst = m.IsTableBuildPending();
    if (block > 0 && adopted < 0 && !m.IsTableBuildPending()) adopted = block;
    return adopted < 0 || block < adopted + 24;
  });
  EXPECT_TRUE(pendingAfterFirst);
  ASSERT_GE(adopted, 2);
  EXPECT_NEAR(PeakFrom(out, out.size() - 4800), 0.5, 0.5 * 0.01);
  ExpectNoClickUnlessStarved(out);
}

// The new kernel is built in the background and crossfaded in.
TEST_F(FreeformRack, MinimumPhaseFiltersLikeTheCurveAndSwapsWithoutAClick) {
  Turn(Module().MinimumPhase, 1.0);
  const std::vector<float> out =
      PlayThroughSixDbStep(48000, [](int32_t block) { return block * 512 < 2 * 48000; });
  EXPECT_NEAR(PeakFrom(out, out.size() - 4800), 0.5, 0.5 * 0.01);
  ExpectNoClickUnlessStarved(out);
}

TEST_F(FreeformRack, AnalysisCorrectionsReplaceTheCurve) {
  ZFreeformEqualizer& m = Module();
  Turn(m.Range, (12.0 - 1.0) / 63.0);
  EXPECT_NE(m.PointTooltip(3.0, 0.5).ToUtf8().find("Gain : 6"), std::string::npos)
      << m.PointTooltip(3.0, 0.5).ToUtf8();

  std::vector<float> flat(1024, 30.0f);
  m.ApplyAnalysisCurve(flat.data(), 1024);
  ASSERT_EQ(m.Curve.GetPointCount(), 1024);
  // The clean-up sets the grid points beyond the adaption range to 0 dB: those are left out.
  for (int32_t j = 32; j < 1024 - 32; ++j) ASSERT_EQ(m.Curve.GetPoint(j).y, 0.0) << j;
  EXPECT_DOUBLE_EQ(m.Curve.GetPoint(512).x, ZFreeformEqualizer::kMinX + 1.5);

  std::vector<float> peaks(1024, 0.0f);
  peaks[300] = 40.0f;
  peaks[600] = -40.0f;
  peaks[700] = 6.0f;
  m.ApplyAnalysisCurve(peaks.data(), 1024);
  EXPECT_EQ(m.Curve.GetPoint(300).y, 1.0);
  EXPECT_EQ(m.Curve.GetPoint(600).y, -1.0);
  EXPECT_NEAR(m.Curve.GetPoint(700).y, (6.0 - 6.0 / (1024 - 64)) / 12.0, 1e-6);
}

TEST_F(FreeformRack, CommandsActOnlyOnAChange) {
  ZFreeformEqualizer& m = Module();
  m.Analysis.Source.fill(-10.0f);
  m.Analysis.Target.fill(-10.0f);
  m.Analysis.Target[500] = 20.0f;
  m.Analysis.SourceDefined = m.Analysis.TargetDefined = true;
  Turn(m.PerformEqualize, 1.0);
  ASSERT_EQ(m.Curve.GetPointCount(), 1024);
  EXPECT_GT(m.Curve.GetPoint(500).y, 0.5);

  // Still on: the curve drawn since stays.
  DrawCurve({{ZFreeformEqualizer::kMinX, 0.0}, {ZFreeformEqualizer::kMaxX, 0.0}});
  m.PerformEqualize.Changed(1.0);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(m.Curve.GetPointCount(), 2);
  Turn(m.PerformEqualize, 0.0);
  EXPECT_EQ(m.Curve.GetPointCount(), 2);

  // A source capture runs from on to off, fed with the editor closed; it fills the reference
  // curve (stored as "TargetAnalysis").
  Turn(m.AnalyseSource, 1.0);
  EXPECT_TRUE(m.Analysis.Capturing.load());
  EXPECT_FALSE(m.Analysis.TargetDefined);
  rack.Run(Sine(1000.0, 48000));
  Turn(m.AnalyseSource, 0.0);
  EXPECT_FALSE(m.Analysis.Capturing.load());
  EXPECT_TRUE(m.Analysis.TargetDefined);
  EXPECT_TRUE(m.Analysis.Status.IsEmpty());

  // A target capture without audio defines nothing and says so; equalize then leaves the curve.
  Turn(m.AnalyseTarget, 1.0);
  Turn(m.AnalyseTarget, 0.0);
  EXPECT_FALSE(m.Analysis.SourceDefined);
  EXPECT_FALSE(m.Analysis.Status.IsEmpty());
  Turn(m.PerformEqualize, 1.0);
  EXPECT_EQ(m.Curve.GetPointCount(), 2);
}

TEST_F(FreeformRack, TheStoredStateRoundTrips) {
  ZFreeformEqualizer& m = Module();
  DrawCurve({{ZFreeformEqualizer::kMinX, 0.3}, {3.0, -0.4}, {ZFreeformEqualizer::kMaxX, 0.1}});
  m.EQOnSmoothness = true;
  m.AnalysisPanelCollapsed = 0;
  Turn(m.Quality, 1.0);
  MoveShape(4 * 1 + ZEnvelopeParameters::kX, 0.3);
  MoveShape(4 * 2 + ZEnvelopeParameters::kCurvature, 0.8);
  const auto [stored, reloaded] = rack.RoundTrip("Free Eq", &ZFreeformEqualizer::Create);
  EXPECT_EQ(stored, reloaded);
  EXPECT_NE(stored.find("EQOnSmoothness"), std::string::npos);
  EXPECT_NE(stored.find("CollapsedAutoEqPanel"), std::string::npos);
  EXPECT_NE(stored.find("graph"), std::string::npos);
}

TEST_F(FreeformRack, ACurveWithHeldPointsOutOfOrderLoadsBackAsItself) {
  // Reading sorts the two held points, which leaves the movable one after a held one at its x.
  struct Stored {
    double x, y;
    bool held;
  };
  ZXMLItem item(ZString("Module"));
  ZXMLItem* graph = item.AddSubItem(ZString("graph"));
  for (const Stored p : {Stored{2.5, 0.25, true}, Stored{2.0, 0.0, true}, Stored{2.5, 0.25, false}}) {
    ZXMLItem* point = graph->AddSubItem(ZString("Point"));
    point->SetAttribute(ZXMLKey(ZString("x")), ZVariant(p.x));
    point->SetAttribute(ZXMLKey(ZString("y")), ZVariant(p.y));
    if (p.held)
      point->SetAttribute(ZXMLKey(ZString("FlagsB")),
                          ZVariant(static_cast<int8_t>(ZControlPoint::kDefaultFlags |
                                                       ZControlPoint::kXFixed)));
  }
  storetest::LoadFrom(Module(), item);
  ASSERT_EQ(Module().Curve.GetPointCount(), 3);
  const auto [stored, reloaded] = rack.RoundTrip("Free Eq", &ZFreeformEqualizer::Create);
  EXPECT_EQ(stored, reloaded);
}

TEST_F(FreeformRack, LoadsRestoreTheDefaultCurveAndAvoidLatencyWhereNoneIsReported) {
  ZXMLItem item(ZString("Module"));
  DrawCurve({{ZFreeformEqualizer::kMinX, 0.3}, {ZFreeformEqualizer::kMaxX, 0.3}});
  storetest::StoreInto(Module(), item);
  ZXMLItem* graph = item.FindSubItem(ZString("graph"));
  ASSERT_NE(graph, nullptr);
  graph->ClearSubItemList();

  ModuleRack other("Free Eq", &ZFreeformEqualizer::Create, 512, 2);
  other.container.EnableLatencyReporting = 0;
  auto& loaded = static_cast<ZFreeformEqualizer&>(*other.module);
  storetest::LoadFrom(loaded, item);
  ASSERT_EQ(loaded.Curve.GetPointCount(), 2);
  EXPECT_EQ(loaded.Curve.GetPoint(0).y, 0.0);
  EXPECT_TRUE(loaded.MinimumPhase.IsOn());
  EXPECT_EQ(loaded.GetLatency(), 0);
  EXPECT_EQ(loaded.GetTail(), 8192);
}

TEST_F(FreeformRack, EveryParameterSettingKeepsTheOutputFinite) {
  DrawCurve({{ZFreeformEqualizer::kMinX, 1.0}, {3.0, -1.0}, {ZFreeformEqualizer::kMaxX, 1.0}});
  moduletest::SweepParameters(rack);
  ZEnvelopeParameters& shape = Module().ShapeParameters;
  std::vector<ZParameter*> points;
  for (int32_t i = 0; i < shape.GetProxyCount(); ++i) points.push_back(&shape.GetProxy(i));
  moduletest::SweepParameters(rack, points, 55);
}

}  // namespace
