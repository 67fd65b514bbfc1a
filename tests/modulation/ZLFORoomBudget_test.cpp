// A modulator set's detector windows and delay line within the instance's memory budget: the
// plug-in's own factor claims most of it (an estimate of what the rack adds, far above what
// this small plug-in really holds), so that the times that would pass it cost little to try.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "dsp/blocks/ZPitchDetector.h"
#include "plugin/audioplugin/ZMemoryBudgetShare.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "plugin/audioplugin/ZOversamplingChoices.h"
#include "tests/modulation/ZLFOFixtures.h"
#include "tests/plugin/audioplugin/ZRefusedSettingReport.h"

namespace {

class ZLFORoomBudgetTest : public ZLFOProcessTest {
 protected:
  // Set 0 analysing at 48 kHz under the plug-in's own factor.
  void StartAt(int32_t factor) {
    Start(true, true);
    SetFactor(factor);
    ASSERT_EQ(plugin->OversamplingFactor, factor);
    ASSERT_NE(Set().GetAnalyzer(), nullptr);
  }
  void SetFactor(int32_t factor) {
    plugin->OversamplingNormal.GetValue().SetIndex(detail::OversamplingIndexOfFactor(factor));
    plugin->Setup();
  }
  // Moves a time as a host does, and runs the growth it asks for.
  void Move(ZParameter& time, double seconds) {
    auto& number = static_cast<ZLFOTimeParameter&>(time);
    number.GetValue().Set(seconds);
    number.NotifyChanged(false, true, true);
    plugin->RunDeferredWork();
  }
  std::string Report() const { return plugin->GetSharedSettings().LoadMessages.ToUtf8(); }
  int64_t Used() { return plugin->MemoryBudgetUsed(); }
};

// At 64x (about 970 MB of the 1 GiB claimed) the set runs at 3.072 MHz: a hold of 1 s asks
// for about 25 MB, one of 10 s for about 250 MB.
TEST_F(ZLFORoomBudgetTest, ATimeThatWouldPassTheBudgetGoesBackToItsLastGoodValue) {
  StartAt(64);
  const struct {
    const char* name;
    ZParameter& (*time)(LFO&);
  } cases[] = {
      {"Hold", [](LFO& set) -> ZParameter& { return set.Follower.Hold; }},
      {"Delay", [](LFO& set) -> ZParameter& { return set.Follower.Delay; }},
      {"Detector Hold", [](LFO& set) -> ZParameter& { return set.Envelope.DetectorHold; }},
  };
  for (const auto& c : cases) {
    ZParameter& time = c.time(Set());
    const auto& value = static_cast<ZLFOTimeParameter&>(time).GetValue();
    Move(time, 1.0);
    EXPECT_DOUBLE_EQ(value.Get(), 1.0) << c.name;
    EXPECT_EQ(Report().find(" was refused"), std::string::npos) << c.name << Report();
    Move(time, 10.0);
    EXPECT_DOUBLE_EQ(value.Get(), 1.0) << c.name;
    EXPECT_DOUBLE_EQ(static_cast<ZLFOTimeParameter&>(time).GetProcessing(), 1.0) << c.name;
    const std::string report = Report();
    EXPECT_NE(report.find(std::string("\"") + c.name + "\" of \""), std::string::npos) << report;
    EXPECT_NE(report.find(" was refused: the instance would need more than 1024 MB for its "
                          "settings; it runs at "),
              std::string::npos)
        << report;
    EXPECT_LE(Used(), detail::kOversamplingBudgetBytes) << c.name;
    Move(time, 0.0);
    plugin->GetSharedSettings().LoadMessages = ZString();
  }
}

// A rate that rises under a time in force: the set keeps the longest time that still fits.
TEST_F(ZLFORoomBudgetTest, ARisingRateKeepsTheLongestTimeThatFits) {
  // 16x at 48 kHz: the set at 768 kHz, 10 s of hold about 61 MB beside 230 MB for the factor.
  StartAt(16);
  Move(Set().Follower.Hold, 10.0);
  EXPECT_DOUBLE_EQ(Set().Follower.Hold.GetValue().Get(), 10.0);
  // At 192 kHz the factor claims about 920 MB and 10 s at 3.072 MHz would take about 250 MB.
  plugin->SetSampleRate(192000.0);
  plugin->Setup();
  ASSERT_EQ(plugin->OversamplingFactor, 16);
  const double hold = Set().Follower.Hold.GetValue().Get();
  EXPECT_LT(hold, 10.0);
  EXPECT_GT(hold, 1.0);
  // The RMS lengths ask for less than the hold: they keep their values.
  EXPECT_DOUBLE_EQ(Set().Follower.RMSLength.GetValue().Get(), 0.01);
  EXPECT_DOUBLE_EQ(Set().Envelope.RMSLength.GetValue().Get(), 0.02);
  EXPECT_LE(Used(), detail::kOversamplingBudgetBytes);
  // The longest that fits: the hold's two tables at their next capacity (twice the present
  // one) would pass the budget.
  const ZPeakWindow& window = Set().GetAnalyzer()->DetectorChannel.HoldWindow;
  const int64_t tables = int64_t{window.GetValues().Capacity()} + window.GetSuffixes().Capacity();
  EXPECT_GT(Used() + tables * int64_t{sizeof(float)}, detail::kOversamplingBudgetBytes);
  EXPECT_NE(Report().find("\"Hold\" of \""), std::string::npos) << Report();
  EXPECT_TRUE(Set().HasAnalysisRoom());
  EXPECT_NEAR(Set().GetAnalyzer()->DetectorChannel.HoldWindow.GetCount(), hold * 3072000.0, 2.0);
}

// The room the settings hold counts against a factor as well: 10 s of hold at 1.536 MHz (about
// 123 MB) leave no room for 64x (about 970 MB), which is refused.
TEST_F(ZLFORoomBudgetTest, TheRoomOfTheSettingsHoldsAFactorBack) {
  StartAt(32);
  Move(Set().Follower.Hold, 10.0);
  SetFactor(64);
  EXPECT_EQ(plugin->OversamplingFactor, 32);
  EXPECT_NE(Report().find("at 64x was refused"), std::string::npos) << Report();
  EXPECT_DOUBLE_EQ(Set().Follower.Hold.GetValue().Get(), 10.0);
}

// The pitch detector's frame counts against a factor too. The budget is filled so that 64x
// would just fit beside everything but the detector's claim: with the largest frame (2^14
// samples at 48 kHz, so 2^19 at 1.536 MHz) claimed as well, 64x is refused and reported, and the
// plug-in keeps 32x.
TEST_F(ZLFORoomBudgetTest, ThePitchDetectorsFrameHoldsAFactorBack) {
  StartAt(32);
  ASSERT_NE(Set().Pitch.Detector, nullptr);
  const int64_t smaller = ZPitchDetectorBytes(Set().Pitch.Detector->GetSize());
  const int64_t before = Used();
  Set().Pitch.FFTSize.GetValue().Set(14);
  Set().Prepare();
  const int32_t frame = Set().Pitch.Detector->GetSize();
  ASSERT_EQ(frame, 1 << 19);
  const int64_t detector = ZPitchDetectorBytes(frame);
  // The larger frame is claimed, not only admitted.
  EXPECT_GE(Used() - before, detector - smaller);
  // Everything claimed but the factor in force and the detector.
  const int64_t others = Used() - plugin->OversamplingNeedAt(32) - detector;
  ZMemoryBudgetShare filler;
  plugin->ClaimMemoryBudget(
      filler, detail::kOversamplingBudgetBytes - others - plugin->OversamplingNeedAt(64));
  SetFactor(64);
  EXPECT_EQ(plugin->OversamplingFactor, 32);
  EXPECT_EQ(plugin->GetOversamplingFactor(), 32);
  EXPECT_NE(Report().find("at 64x was refused"), std::string::npos) << Report();
  EXPECT_LE(Used(), detail::kOversamplingBudgetBytes);
}

// A frame the budget cannot hold is refused itself: with room for one frame size more than the
// one in force (2^12 at 48 kHz, 2^17 at 1.536 MHz) but not two, "FFT size" at 14 goes back to
// 13, reported, and the factor stays.
TEST_F(ZLFORoomBudgetTest, APitchFrameThatWouldPassTheBudgetIsRefused) {
  StartAt(32);
  const int32_t frame = Set().Pitch.Detector->GetSize();
  ASSERT_EQ(frame, 1 << 17);
  const int64_t held = ZPitchDetectorBytes(frame);
  ZMemoryBudgetShare filler;
  plugin->ClaimMemoryBudget(filler, detail::kOversamplingBudgetBytes - Used() -
                                        (ZPitchDetectorBytes(4 * frame) - held) / 2);
  Set().Pitch.FFTSize.GetValue().Set(14);
  Set().Prepare();
  EXPECT_EQ(Set().Pitch.FFTSize.GetValue().Get(), 13);
  EXPECT_EQ(Set().Pitch.Detector->GetSize(), 2 * frame);
  EXPECT_NE(Report().find("\"FFT size\" of \""), std::string::npos) << Report();
  EXPECT_NE(Report().find(" was refused: the instance would need more than 1024 MB for its "
                          "settings; it runs at "),
            std::string::npos)
      << Report();
  EXPECT_EQ(plugin->OversamplingFactor, 32);
  EXPECT_LE(Used(), detail::kOversamplingBudgetBytes);
}

// With nothing left of the budget a set switched on gets no analysis room and no pitch frame,
// not even for its settings' smallest: the instance stays within its budget and the load report
// names each setting set back, once, however often the set is prepared again.
TEST_F(ZLFORoomBudgetTest, ASetTheBudgetCannotHoldAtAllGrowsNoAnalysisRoom) {
  Start(true);
  ZMemoryBudgetShare filler;
  plugin->ClaimMemoryBudget(filler, detail::kOversamplingBudgetBytes - Used());
  Set().Enabled.SetOn(true);
  plugin->RunDeferredWork();
  Set().Prepare();
  plugin->RunDeferredWork();
  EXPECT_LE(Used(), detail::kOversamplingBudgetBytes);
  EXPECT_FALSE(Set().HasAnalysisRoom());
  // Refused at its first preparation, the set does not run: the report says so.
  const std::pair<const char*, const char*> cases[] = {
      {"\"RMS length\" of \"Modulators - Mod 1 - Follower\" at 10 ms", "its settings; it is off."},
      {"\"RMS length\" of \"Modulators - Mod 1 - Envelope\" at 20 ms", "its settings; it is off."},
      {"\"FFT size\" of \"Modulators - Mod 1 - Pitch\" at 4096",
       "its settings; it gives no pitch."}};
  for (const auto& [told, outcome] : cases) EXPECT_TRUE(RefusedOnce(Report(), told, outcome));
  EXPECT_DOUBLE_EQ(Set().Follower.RMSLength.GetValue().Get(), 0.0);
}

}  // namespace
