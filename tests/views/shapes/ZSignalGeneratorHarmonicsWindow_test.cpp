// The harmonics generator and the custom sample of the advanced settings window, with the file
// answers and message boxes injected: clamping, which analyzer controls show, loading and
// analysing a file, failures, the position mark, seeds and presets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/ZSharedRandom.h"
#include "gui/ZMessageBoxes.h"
#include "io/ZXMLItem.h"
#include "modulation/ZSignalGenerator.h"
#include "tests/core/ZTempFolder.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/io/audio/AudioFixtures.h"
#include "views/graph/ZFileChooser.h"
#include "views/graph/ZGraphEditor.h"
#include "views/shapes/ZSignalGeneratorAdvancedSettings.h"
#include "views/shapes/ZSignalGeneratorEditor.h"
#include "views/shapes/ZSignalGeneratorHarmonicsGenerator.h"
#include "gui/ZCaptionControl.h"
#include "widgets/controls/ZEdit.h"

namespace {

// Answers file requests with a path (empty: cancelled) and notes the errors shown.
class ZGeneratorFileAnswers : public ZFileChooser, public ZMessageBoxes {
 public:
  ZGeneratorFileAnswers() {
    ZFileChooser::Install(this);
    ZMessageBoxes::Install(this);
  }
  ~ZGeneratorFileAnswers() override {
    ZFileChooser::Install(nullptr);
    ZMessageBoxes::Install(nullptr);
  }
  bool Choose(ZControl*, const ZFileRequest& r, ZString& chosen) override {
    requests.push_back(r.settingsKey.ToUtf8() + "|" + r.title.ToUtf8());
    chosen = path;
    return !path.IsEmpty();
  }
  bool AskQuestion(ZControl*, const ZString&) override { return true; }
  void ShowError(ZControl*, const ZString& message) override { errors.push_back(message.ToUtf8()); }
  void ShowInformation(ZControl*, const ZString&, const ZString&) override {}

  ZString path;
  std::vector<std::string> requests, errors;
};

// 16-bit mono at 48 kHz: a sine of the first frequency, then one of the second.
std::string ToneFile(double first, double second, int32_t frames) {
  std::string data;
  for (int32_t i = 0; i < frames; ++i) {
    const double f = i < frames / 2 ? first : second;
    const auto v = static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * M_PI * f * i / 48000.0)));
    data.push_back(static_cast<char>(v & 0xFF));
    data.push_back(static_cast<char>((v >> 8) & 0xFF));
  }
  return WavFile(1, 1, 48000, 16, data);
}

class ZHarmonicsWindowTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
    editor = new ZSignalGeneratorEditor(root.get(), ZString("Editor"));  // the root owns it
  }
  ZSignalGenerator& Generator() { return editor->Generator(); }
  std::unique_ptr<ZSignalGeneratorHarmonicsGenerator> Window() {
    return std::make_unique<ZSignalGeneratorHarmonicsGenerator>(Generator(), *editor);
  }
  static bool Shown(const ZControl* control) { return control->HasFlag(ZControlFlag::Visible); }

  ZTempFolder folder;
  ZGeneratorFileAnswers answers;
  ZSignalGeneratorEditor* editor = nullptr;
};

TEST_F(ZHarmonicsWindowTest, StoredValuesAreClampedWhenBuilt) {
  struct Case {
    double averaging;
    int32_t mode;
    double averagingAfter;
    int32_t modeAfter;
  };
  for (const Case c : {Case{300.0, 5, 256.0, 2}, Case{0.5, -1, 1.0, 0}, Case{8.0, 1, 8.0, 1}}) {
    Generator().Settings.SampleAveraging = c.averaging;
    Generator().Settings.DetectionMode = c.mode;
    auto window = Window();
    EXPECT_EQ(Generator().Settings.SampleAveraging, c.averagingAfter);
    EXPECT_EQ(Generator().Settings.DetectionMode, c.modeAfter);
  }
}

TEST_F(ZHarmonicsWindowTest, AStoredPathIsNeverOpenedAndTheSampleControlsStayHidden) {
  folder.Put("tone.wav", ToneFile(110.0, 110.0, 48000));
  for (const std::string& stored : {std::string(), folder.Native("gone.wav"), folder.Native("tone.wav")}) {
    Generator().Settings.SampleFilePath = ZString::FromUtf8(stored);
    Generator().Settings.SampleAvailable = false;
    auto window = Window();
    EXPECT_EQ(Generator().GetLoadedSample().GetLength(), 0) << stored;
    EXPECT_FALSE(Shown(window->SampleRatioKnob));
    for (const ZControl* c : {static_cast<ZControl*>(window->SampleGraph), static_cast<ZControl*>(window->PeriodGraph),
                              static_cast<ZControl*>(window->Log), window->AveragingKnob,
                              window->DetectionModeSwitch})
      EXPECT_FALSE(Shown(c)) << c->id.ToUtf8();
    EXPECT_TRUE(Shown(window->FindDescendant(ZString("File"))));
    // The stored path is shown as text only.
    EXPECT_EQ(Shown(window->StoredFileText), !stored.empty());
    if (!stored.empty()) {
      EXPECT_EQ(window->StoredFileText->GetCaptionRef().GetText().ToUtf8(), "Sample file: " + stored);
    }
  }
  // Stored sample harmonics show the ratio knob.
  Generator().Settings.SampleAvailable = true;
  EXPECT_TRUE(Shown(Window()->SampleRatioKnob));
  EXPECT_TRUE(answers.errors.empty());
}

TEST_F(ZHarmonicsWindowTest, LoadingAToneAnalysesItAndTheMarkAnalysesAgain) {
  folder.Put("tones.wav", ToneFile(110.0, 220.0, 96000));
  auto window = Window();
  answers.path = folder.Path("tones.wav");
  window->OnLoadFile(nullptr);
  ASSERT_TRUE(answers.errors.empty()) << answers.errors[0];
  EXPECT_EQ(answers.requests, std::vector<std::string>{"AudioFileAnalysis|Analyse audio file"});
  EXPECT_EQ(Generator().Settings.SampleFilePath, folder.Path("tones.wav"));
  const std::string first = window->Log->GetText().ToUtf8();
  EXPECT_EQ(first.rfind("Sample was analyzed successfully.\nDetected pitch ", 0), 0u) << first;
  EXPECT_NE(first.find("length of a period 437 samples"), std::string::npos) << first;
  for (const ZControl* c : {static_cast<ZControl*>(window->SampleGraph), static_cast<ZControl*>(window->Log),
                            window->SampleRatioKnob, window->AveragingKnob})
    EXPECT_TRUE(Shown(c)) << c->id.ToUtf8();
  EXPECT_FALSE(Shown(window->StoredFileText));
  // The mark dragged into the second half.
  Generator().Settings.SamplePosition = 0.75;
  ZGraphLayerPayload moved{nullptr, &window->PositionMarker, nullptr};
  window->PositionMarker.OnChange.ExecuteImmediately(&moved);
  const std::string second = window->Log->GetText().ToUtf8();
  EXPECT_NE(second.find("length of a period 219 samples"), std::string::npos) << second;
}

TEST_F(ZHarmonicsWindowTest, A110HertzToneReportsItsOwnPitch) {
  // The pitch is read at the end of the second fed to the detector: a file of one tone gives
  // that tone (the file above ends its first second in its 220 Hz half).
  folder.Put("a2.wav", ToneFile(110.0, 110.0, 48000));
  auto window = Window();
  answers.path = folder.Path("a2.wav");
  window->OnLoadFile(nullptr);
  const std::string log = window->Log->GetText().ToUtf8();
  EXPECT_EQ(log.rfind("Sample was analyzed successfully.\nDetected pitch 110.0", 0), 0u) << log;
  EXPECT_NE(log.find("Hz (A2 (0 cents)), length of a period 437 samples"), std::string::npos) << log;
}

TEST_F(ZHarmonicsWindowTest, AFileThatIsNotAudioOrACancelChangesNothing) {
  folder.Put("notes.wav", "this is text, not audio");
  Generator().Settings.SampleFilePath = ZString("earlier.wav");
  auto window = Window();
  const uint64_t seed = Generator().Settings.Seed;
  answers.path = ZString();
  window->OnLoadFile(nullptr);
  answers.path = folder.Path("notes.wav");
  window->OnLoadFile(nullptr);
  EXPECT_EQ(answers.errors, std::vector<std::string>{"Error loading file \"" + folder.Native("notes.wav") + "\"."});
  EXPECT_EQ(Generator().Settings.SampleFilePath.ToUtf8(), "earlier.wav");
  EXPECT_EQ(Generator().GetLoadedSample().GetLength(), 0);
  EXPECT_EQ(Generator().Settings.Seed, seed);
  EXPECT_FALSE(Shown(window->SampleGraph));
}

TEST_F(ZHarmonicsWindowTest, NewSeedNeverStoresTheLargestDraw) {
  auto window = Window();
  // The state before one whose bits 16..47 are all set.
  uint64_t inverse = ZSharedRandom::kMultiplier;
  for (int i = 0; i < 5; ++i) inverse *= 2 - ZSharedRandom::kMultiplier * inverse;
  const uint64_t target = uint64_t{0xFFFFFFFF} << 16;
  ZSharedRandom::Seed(((target - ZSharedRandom::kAddend) * inverse) & ZSharedRandom::kMask);
  window->OnNewSeed(nullptr);
  EXPECT_EQ(Generator().Settings.Seed, 0u);
  window->OnNewSeed(nullptr);
  EXPECT_EQ(Generator().Settings.Seed, static_cast<uint32_t>(ZSharedRandom::GetState() >> 16));
}

TEST_F(ZHarmonicsWindowTest, APresetWhoseFileIsGoneKeepsItsStoredHarmonicsSilently) {
  ZSignalGeneratorSettings& s = Generator().Settings;
  s.SampleAvailable = true;
  s.SampleMagnitudes.fill(0.0f);
  s.SampleMagnitudes[2] = 0.5f;
  s.SampleFilePath = ZString::FromUtf8(folder.Native("gone.wav"));
  auto window = Window();
  ZXMLItem preset;
  ASSERT_TRUE(window->Store(preset));
  s.SampleAvailable = false;
  s.SampleMagnitudes.fill(0.0f);
  s.SampleFilePath = ZString();
  ASSERT_TRUE(window->LoadState(preset));
  EXPECT_TRUE(answers.errors.empty());
  EXPECT_TRUE(s.SampleAvailable);
  EXPECT_EQ(s.SampleMagnitudes[2], 0.5f);
  EXPECT_EQ(s.SampleFilePath.ToUtf8(), folder.Native("gone.wav"));
  EXPECT_TRUE(Shown(window->SampleRatioKnob));
  EXPECT_FALSE(Shown(window->SampleGraph));
  EXPECT_EQ(window->Presets.GetBaseName().ToUtf8(), "ZOscillator_HarmonicGenerator");
}

TEST_F(ZHarmonicsWindowTest, GeneratorButtonKeepsOneWindow) {
  editor->OnHarmonicsGenerator(nullptr);
  ZSignalGeneratorHarmonicsGenerator* first = editor->HarmonicsWindow();
  ASSERT_NE(first, nullptr);
  for (int32_t i = 0; i < 100; ++i) editor->OnHarmonicsGenerator(nullptr);
  EXPECT_EQ(editor->HarmonicsWindow(), first);
  EXPECT_TRUE(ZSignalGeneratorEditor::IsWindowShown(first));
}

TEST_F(ZHarmonicsWindowTest, CustomSampleLoadEnablesItsControlsAndAFailureChangesNothing) {
  folder.Put("cycle.wav", ToneFile(480.0, 480.0, 100));
  folder.Put("notes.wav", "this is text, not audio");
  auto window = std::make_unique<ZSignalGeneratorAdvancedSettings>(Generator(), *editor);
  answers.path = folder.Path("notes.wav");
  window->OnLoadSample(nullptr);
  EXPECT_EQ(answers.errors, std::vector<std::string>{"Error loading file \"" + folder.Native("notes.wav") + "\"."});
  EXPECT_FALSE(Generator().Settings.CustomSample);
  EXPECT_FALSE(window->SampleControls[1]->HasFlag(ZControlFlag::Enabled));
  answers.path = folder.Path("cycle.wav");
  window->OnLoadSample(nullptr);
  EXPECT_EQ(answers.requests.back(), "AudioFileAnalysis|Load a custom sample");
  EXPECT_TRUE(Generator().Settings.CustomSample);
  for (const ZControl* c : window->SampleControls) EXPECT_TRUE(c->HasFlag(ZControlFlag::Enabled)) << c->id.ToUtf8();
  EXPECT_EQ(answers.errors.size(), 1u);
}

}  // namespace
