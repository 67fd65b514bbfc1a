#include "views/analysis/ZTuner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/audioplugin/ZAnalysisTaps.h"
#include "tests/gui/ZControlsFixture.h"

namespace {

constexpr double kTunerRate = 48000.0;

// A second of A2 with three overtones, fed in blocks as the plug-in does.
void Play(ZTuner& tuner) {
  std::vector<float> x(48000, 0.0f);
  for (int k = 1; k <= 4; ++k)
    for (size_t i = 0; i < x.size(); ++i)
      x[i] += static_cast<float>(0.1 / k * std::sin(2 * std::numbers::pi * 110.0 * k * i / kTunerRate));
  for (size_t at = 0; at < x.size(); at += 512)
    tuner.ProcessAudio(x.data() + at, static_cast<int32_t>(std::min<size_t>(512, x.size() - at)));
}

bool MonoFed(ZTuner& tuner) {
  double f = 0.0, fraction = 0.0;
  ZString note;
  return tuner.Detector().GetNote(f, fraction, note) && note.ToUtf8() == "A2";
}

bool PolyFed(ZTuner& tuner) { return tuner.Analyzer().ReadResults().detected[2]; }

void Describe(ZXMLItem& item, std::initializer_list<std::pair<const char*, const char*>> attributes) {
  for (const auto& [key, value] : attributes)
    item.SetAttribute(ZXMLKey(ZString::FromCString(key)), ZVariant(ZString::FromCString(value)));
}

}  // namespace

class ZTunerTest : public ZControlsFixture {
 protected:
  ZTuner& AddTuner() {
    auto* tuner = new ZTuner(root.get(), ZString("Tuner"));  // owned by the root
    tuner->SetSampleRate(kTunerRate);
    return *tuner;
  }
};

TEST_F(ZTunerTest, FeedsTheDetectorsItsSwitchesAndViewAskFor) {
  const struct {
    bool tuner, poly, noPolyView;
    bool monoFed, polyFed;
  } cases[] = {{true, true, false, true, true},   {false, true, false, false, true},
               {true, false, false, true, false}, {true, false, true, true, true},
               {false, false, true, false, false}};
  for (const auto& c : cases) {
    ZTuner& tuner = AddTuner();
    tuner.GetSettings().TunerEnabled = c.tuner;
    tuner.GetSettings().PolyTunerEnabled = c.poly;
    if (c.noPolyView) tuner.SetLayoutFlags(tuner.GetLayoutFlags() | ZTunerDisplay::kNoPolyView);
    Play(tuner);
    EXPECT_EQ(MonoFed(tuner), c.monoFed) << c.tuner << c.poly << c.noPolyView;
    EXPECT_EQ(PolyFed(tuner), c.polyFed) << c.tuner << c.poly << c.noPolyView;
    delete &tuner;
  }
}

TEST_F(ZTunerTest, TheAudioSideSkipsTheDetectorWhileTheGuiHoldsIt) {
  ZTuner& tuner = AddTuner();
  std::promise<void> held, done;
  std::thread gui([&] {
    const ZLockGuard lock(tuner.Detector().GetLock(), true, true);
    held.set_value();
    done.get_future().wait();
  });
  held.get_future().wait();
  Play(tuner);
  done.set_value();
  gui.join();
  EXPECT_FALSE(MonoFed(tuner));
  EXPECT_TRUE(PolyFed(tuner));
}

TEST_F(ZTunerTest, ConfiguresFromItsDescriptionElement) {
  for (const char* source : {"0", "17", "x"}) {
    ZTuner& tuner = AddTuner();
    ZXMLItem element(ZString("tuner"));
    Describe(element, {{"source", source}});
    try {
      tuner.Configure(element);
      ADD_FAILURE() << source;
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage().ToUtf8(), "Tuner has invalid source.");
    }
    delete &tuner;
  }
  ZTuner& plain = AddTuner();
  ZXMLItem missing(ZString("tuner"));
  EXPECT_THROW(plain.Configure(missing), ZException);

  ZTuner& tuner = AddTuner();
  ZXMLItem element(ZString("tuner"));
  Describe(element, {{"source", "16"}, {"notes", "28,33,38,43,47,52,57"}, {"polytuner", "0"}});
  EXPECT_EQ(tuner.Configure(element), 15);
  const ZPitchDetectionSettings& s = tuner.GetSettings();
  const int32_t want[] = {-1, 28, 33, 38, 43, 47, 52, -1};  // at most six, from string 1
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.Notes[static_cast<size_t>(i)], want[i]) << i;
  EXPECT_NEAR(tuner.Analyzer().GetTarget(1), 41.2034, 1e-3);
  EXPECT_EQ(tuner.GetLayoutFlags(),
            ZTunerDisplay::kOwnFonts | ZTunerDisplay::kAutomatic | ZTunerDisplay::kNoPolyView);
  EXPECT_EQ(tuner.controlType, ZControl::kNoBackground);
}

TEST_F(ZTunerTest, HoldsItsTapSlotWhileItLives) {
  ZAnalysisDisplays displays;
  ZTuner& first = AddTuner();
  first.AttachToTap(displays, 3);
  ZPitchDisplay* feed = displays.pitchDisplays[3].get();
  ASSERT_NE(feed, nullptr);
  first.GetSettings().HighAccuracy = false;
  feed->Setup(44100.0);
  EXPECT_EQ(first.Detector().GetSize(), 16384);
  EXPECT_EQ(first.Analyzer().GetSize(), 16384);

  ZTuner& second = AddTuner();
  second.AttachToTap(displays, 3);  // takes the slot over
  delete &first;
  EXPECT_NE(displays.pitchDisplays[3].get(), nullptr);
  second.AttachToTap(displays, 5);
  EXPECT_EQ(displays.pitchDisplays[3].get(), nullptr);
  delete &second;
  EXPECT_EQ(displays.pitchDisplays[5].get(), nullptr);
}
