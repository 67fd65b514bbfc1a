#include "modules/surgesieve/ZSurgeSieveParameters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/ZValueTexts.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "values/ZValueEntryDialog.h"

namespace {

class SievePanelRecorder : public ZValueEntryDialog {
 public:
  void AddPanel(Panel panel) override { panels.push_back(panel); }
  std::vector<Panel> panels;
};

constexpr const char* kSieveTestModes[] = {"Normal", "Constant", "Ignore glide"};

TEST(SurgeSieveParameters, FrequencyReadsAndShowsHertz) {
  ZLnFrequencyParameter frequency(ZValueRef<double>::Own(std::log(440.0)), std::log(20.0),
                                  std::log(20000.0));
  ZLnFrequencyValue& value = frequency.GetValue();
  struct Case {
    const char* text;
    bool taken;
    double hertz;
  };
  for (const Case& c : {Case{"1 kHz", true, 1000.0}, Case{"1000", true, 1000.0},
                        Case{"0", false, 0.0}, Case{"abc", false, 0.0}}) {
    double normalized = -1.0;
    EXPECT_EQ(frequency.ReadNormalizedText(ZString::FromCString(c.text), normalized), c.taken)
        << c.text;
    if (c.taken) {
      EXPECT_NEAR(std::exp(value.NormalizedToValue(normalized)), c.hertz, 1e-6) << c.text;
    }
  }
  EXPECT_TRUE(value.SetFromSeconds(0.001));
  EXPECT_NEAR(value.Get(), std::log(1000.0), 1e-12);
  EXPECT_FALSE(value.SetFromSeconds(0.0));
  EXPECT_EQ(frequency.GetValueText(), frequency.NormalizedToText(frequency.GetNormalized()));
}

TEST(SurgeSieveParameters, ALogarithmicRangeReachingIntoTheAudibleBandOffersTheFrequencyPanel) {
  const struct {
    double minHz, maxHz;
    bool offered;
  } cases[] = {{20.0, 20000.0, true}, {1.0, 19.9, false}, {20001.0, 40000.0, false},
               {19999.0, 40000.0, true}};
  for (const auto& c : cases) {
    SievePanelRecorder dialog;
    ZLnFrequencyValue(ZValueRef<double>::Own(std::log(c.minHz)), std::log(c.minHz),
                      std::log(c.maxHz))
        .PrepareTextEditor(dialog);
    EXPECT_EQ(dialog.panels.size(), c.offered ? 1u : 0u) << c.minHz << ".." << c.maxHz;
  }
}

class SieveOctaves : public ::testing::Test {
 protected:
  SieveOctaves() {
    ZOctaveFrequencyParameter::Setup(octaves, nullptr, ZString("Frequency"), ZString("F"),
                                     ZString(), mode);
  }
  // The position of an octave value in -8..8.
  static double At(double o) { return (o + 8.0) / 16.0; }

  ZSwitchParameter mode{ZValueRef<int32_t>::Own(1), 3, kSieveTestModes};
  ZOctaveFrequencyParameter octaves{ZValueRef<double>::Own(0.0), -8.0, 8.0};
};

TEST_F(SieveOctaves, ConstantPitchShowsTheFrequencyOfTheOctave) {
  const struct {
    double octaves;
    double hertz;
  } cases[] = {{0.0, 440.0}, {1.0, 880.0}, {-8.0, 1.71875}, {8.0, 112640.0}};
  for (const auto& c : cases)
    EXPECT_EQ(octaves.NormalizedToText(At(c.octaves)), FormatFrequency(c.hertz)) << c.octaves;
}

TEST_F(SieveOctaves, OnlyConstantPitchOffersTheFrequencyPanel) {
  for (const int32_t pitchMode : {0, 1, 2}) {
    mode.GetValue().SetIndex(pitchMode);
    SievePanelRecorder dialog;
    octaves.GetValue().PrepareTextEditor(dialog);
    EXPECT_EQ(dialog.panels, pitchMode == 1 ? std::vector{ZValueEntryDialog::Panel::NoteToFrequency}
                                            : std::vector<ZValueEntryDialog::Panel>{})
        << pitchMode;
  }
}

TEST_F(SieveOctaves, ConstantPitchReadsHertzClampedToTheRange) {
  const struct {
    const char* text;
    double octaves;
  } cases[] = {{"880", 1.0},     {"220 Hz", -1.0}, {"1.76 kHz", 2.0},
               {"1000000", 8.0}, {"0", -8.0},      {"", -8.0},
               {"-50", -8.0}};
  for (const auto& c : cases) {
    double n = -1.0;
    EXPECT_TRUE(octaves.ReadNormalizedText(ZString::FromCString(c.text), n)) << c.text;
    EXPECT_NEAR(n, At(c.octaves), 1e-12) << c.text;
  }
}

TEST_F(SieveOctaves, OtherPitchModesShowAndReadOctaves) {
  mode.GetValue().SetIndex(0);
  double normalized = 0.0;
  ASSERT_TRUE(octaves.ReadNormalizedText(ZString("+2.00 oct"), normalized));
  EXPECT_NEAR(normalized, At(2.0), 1e-9);
  octaves.GetValue().Set(-1.5);
  EXPECT_EQ(octaves.GetValue().ValueToDisplayText().ToUtf8(), "-1.50 oct");
  mode.GetValue().SetIndex(1);
  EXPECT_EQ(octaves.GetValue().ValueToDisplayText(), FormatFrequency(440.0 * std::exp2(-1.5)));
}

TEST(SurgeSieveParameters, TheAlgorithmShowsItsFileTitleAndStoresItsText) {
  ZAlgorithmParameter algorithm("lowpassfast");
  EXPECT_EQ(algorithm.GetKind(), 6);
  EXPECT_EQ(algorithm.GetValueText().ToUtf8(), "lowpassfast");
  for (const char* path : {"/home/a/Filters/Moog ladder.txt", "C:\\Filters\\Moog ladder.txt"}) {
    algorithm.SetText(ZString::FromCString(path));
    EXPECT_EQ(algorithm.GetValueText().ToUtf8(), "Moog ladder") << path;
  }
}

}  // namespace
