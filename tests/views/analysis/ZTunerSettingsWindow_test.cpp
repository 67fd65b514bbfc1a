#include "views/analysis/ZTunerSettingsWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "gui/ZHelpExportContext.h"
#include "tests/gui/ZHelpExportRecorder.h"
#include "gui/ZInputEvent.h"
#include "gui/ZLabel.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "tests/gui/ZControlsFixture.h"
#include "views/analysis/ZTuner.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/controls/ZSwitcher.h"
#include "widgets/controls/ZValueButton.h"

class ZTunerSettingsWindowTest : public ZControlsFixture {
 protected:
  // The settings window takes its style from the window the tuner lives in.
  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
  }
  ZTuner& AddTuner() {
    auto* tuner = new ZTuner(root.get(), ZString("Tuner"));  // owned by the root
    Place(*tuner, {0, 0}, {300, 100});
    tuner->SetSampleRate(48000.0);
    return *tuner;
  }
  static ZTunerSettingsWindow& OpenSettings(ZTunerDisplay& tuner) {
    ZInputEvent click;
    click.type = ZInputEvent::kRightDown;
    EXPECT_EQ(tuner.OnEvent(click), 1);
    return *tuner.GetSettingsWindow();
  }
};

// Without a kept window the export documents one made for it and leaves none; the window a
// right click keeps is documented as it is.
TEST_F(ZTunerSettingsWindowTest, TheHelpExportDocumentsATemporaryOrTheKeptSettingsWindow) {
  ZTuner& tuner = AddTuner();
  ZHelpExportRecorder recorder;
  ZHelpExportContext context;
  tuner.ExportHelp(context);
  EXPECT_EQ(recorder.titles, std::vector<std::string>{"Tuner settings"});
  EXPECT_EQ(recorder.modes, std::vector<int32_t>{-1});
  EXPECT_EQ(tuner.GetSettingsWindow(), nullptr);
  ZControl* settings = &OpenSettings(tuner);
  tuner.ExportHelp(context);
  ASSERT_EQ(recorder.windows.size(), 2u);
  EXPECT_EQ(recorder.windows[1], settings);
  EXPECT_EQ(tuner.GetSettingsWindow(), settings);
  // One that lost its native window (its window system went) is not exported; a right click
  // makes a new one.
  settings->SetNativeRecord(nullptr);
  tuner.ExportHelp(context);
  ASSERT_EQ(recorder.windows.size(), 3u);
  EXPECT_NE(recorder.windows[2], settings);
  EXPECT_TRUE(OpenSettings(tuner).NativeRecord() != nullptr);
}

TEST_F(ZTunerSettingsWindowTest, ARightClickBuildsTheWindowOnceAndKeepsIt) {
  ZTuner& tuner = AddTuner();
  EXPECT_EQ(tuner.GetSettingsWindow(), nullptr);
  ZTunerSettingsWindow& window = OpenSettings(tuner);
  EXPECT_TRUE(window.IsTopLevel());
  EXPECT_EQ(window.titleText.ToUtf8(), "Tuner settings");
  EXPECT_EQ(window.GetPresetManager().GetBaseName().ToUtf8(), "TunerSettings");
  EXPECT_EQ(window.GetPresetManager().GetTarget(), &tuner.GetSettings());
  EXPECT_EQ(&OpenSettings(tuner), &window);
  EXPECT_EQ(window.dialogButtons.size(), 1u);  // the close row
  std::vector<std::string> bar;
  for (const auto& button : window.subObjects) bar.push_back(button->name.ToUtf8());
  EXPECT_EQ(bar, (std::vector<std::string>{"Presets", "Previous", "Next", "Random"}));
  EXPECT_EQ(window.GetPresetManager().PresetsButton, window.subObjects.front().get());
  EXPECT_TRUE(window.GetPresetManager().ShowName);
  EXPECT_TRUE(window.GetTunerPanel().HasFlag(ZControlFlag::Enabled));
  EXPECT_TRUE(window.GetPolyTunerPanel().HasFlag(ZControlFlag::Enabled));
  EXPECT_EQ(window.GetTunerPanel().titleText.ToUtf8(), "Tuner settings");
  EXPECT_EQ(window.GetPolyTunerPanel().titleText.ToUtf8(), "PolyTuner settings");
}

TEST_F(ZTunerSettingsWindowTest, APanelWithoutItsDetectorIsDisabled) {
  ZTunerPitchDetector detector;
  ZSpectralPitchAnalyzer analyzer;
  auto* polyOnly = new ZTunerDisplay(root.get(), ZString("Poly"), &analyzer, nullptr);
  ZTunerSettingsWindow& poly = OpenSettings(*polyOnly);
  EXPECT_FALSE(poly.GetTunerPanel().HasFlag(ZControlFlag::Enabled));
  EXPECT_TRUE(poly.GetPolyTunerPanel().HasFlag(ZControlFlag::Enabled));
  auto* monoOnly = new ZTunerDisplay(root.get(), ZString("Mono"), nullptr, &detector);
  ZTunerSettingsWindow& mono = OpenSettings(*monoOnly);
  EXPECT_TRUE(mono.GetTunerPanel().HasFlag(ZControlFlag::Enabled));
  EXPECT_FALSE(mono.GetPolyTunerPanel().HasFlag(ZControlFlag::Enabled));
  delete polyOnly;
  delete monoOnly;
}

TEST_F(ZTunerSettingsWindowTest, ValuesBringTheRecordIntoRangeAndNameTheNotes) {
  ZTuner& tuner = AddTuner();
  ZPitchDetectionSettings& s = tuner.GetSettings();
  s.BaseFrequency = 390.0;  // from an old preset
  s.PitchDetectionMode = 7;
  s.Notes[1] = 300;
  ZTunerSettingsWindow& window = OpenSettings(tuner);
  EXPECT_EQ(s.BaseFrequency, 400.0);
  EXPECT_EQ(s.PitchDetectionMode, 2);
  EXPECT_EQ(s.Notes[1], 127);
  EXPECT_EQ(window.GetBaseFrequencyValue().GetDisplayText().ToUtf8(), "400.00 Hz");
  EXPECT_EQ(window.GetModeValue().GetDisplayText().ToUtf8(), "Loudest frequency");

  ZNoteValue& note = window.GetNoteValue(0);
  EXPECT_EQ(note.GetDisplayText().ToUtf8(), "Off");
  note.Step(1, 0);
  EXPECT_EQ(s.Notes[0], 0);
  EXPECT_EQ(note.GetDisplayText().ToUtf8(), "0 (C-1)");
  EXPECT_EQ(window.GetNoteValue(2).GetDisplayText().ToUtf8(), "45 (A2)");
}

// Which of the tuner's detectors each listener re-configures, after the record changed under
// every one of them: the mode, the accuracy, a note and the base frequency.
TEST_F(ZTunerSettingsWindowTest, EachListenerReconfiguresOnlyItsDetector) {
  using Listener = std::function<void(ZTunerSettingsWindow&)>;
  const struct {
    const char* name;
    Listener run;
    bool mode, resized, targets;
  } cases[] = {
      {"mode", [](ZTunerSettingsWindow& w) { w.OnModeChanged(nullptr); }, true, false, false},
      {"accuracy", [](ZTunerSettingsWindow& w) { w.OnHighAccuracyChanged(nullptr); }, false, true,
       false},
      {"note", [](ZTunerSettingsWindow& w) { w.OnNoteChanged(nullptr); }, false, false, true},
      {"preset", [](ZTunerSettingsWindow& w) { w.OnSettingsChanged(nullptr); }, true, true, true},
  };
  for (const auto& c : cases) {
    ZTuner& tuner = AddTuner();
    ZTunerSettingsWindow& window = OpenSettings(tuner);
    ZPitchDetectionSettings& s = tuner.GetSettings();
    s.PitchDetectionMode = 2;
    s.HighAccuracy = false;
    s.Notes[1] = 41;
    s.BaseFrequency = 432.0;
    c.run(window);
    EXPECT_EQ(tuner.Detector().GetEstimator().GetMode(), c.mode ? 2 : 0) << c.name;
    EXPECT_EQ(tuner.Detector().GetSize(), c.resized ? 16384 : 4096) << c.name;
    EXPECT_NEAR(tuner.Analyzer().GetTarget(1), c.targets ? 432.0 * std::exp2(-28 / 12.0) : 82.407,
                1e-3)
        << c.name;
    delete &tuner;
  }
}

TEST_F(ZTunerSettingsWindowTest, LoadingAPresetReconfiguresBothDetectors) {
  ZTuner& tuner = AddTuner();
  ZTunerSettingsWindow& window = OpenSettings(tuner);
  ZXMLItem preset(ZString("Preset"));
  preset.SetAttribute(ZXMLKey("name"), ZVariant(ZString("Drop D")));
  preset.SetAttribute(ZXMLKey("PitchDetectionMode"), ZVariant(ZString("spectrum")));
  preset.SetAttribute(ZXMLKey("Note1"), ZVariant(int32_t{38}));
  ASSERT_TRUE(window.GetPresetManager().LoadPreset(preset, &window));
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(tuner.GetSettings().Notes[1], 38);
  EXPECT_EQ(tuner.Detector().GetEstimator().GetMode(), 1);
  EXPECT_EQ(tuner.Detector().GetSize(), 16384);  // the preset has no "HighAccuracy": off
  EXPECT_NEAR(tuner.Analyzer().GetTarget(1), 73.416, 1e-3);
  auto* accuracy = dynamic_cast<ZCheckBox*>(window.FindDescendant(ZString("HighAccuracy")));
  ASSERT_NE(accuracy, nullptr);
  EXPECT_EQ(accuracy->GetState(), 0);
}

// The window's controls edit the record through its values and run their listeners.
TEST_F(ZTunerSettingsWindowTest, TheControlsEditTheRecordAndReconfigure) {
  ZTuner& tuner = AddTuner();
  ZTunerSettingsWindow& window = OpenSettings(tuner);
  ZPitchDetectionSettings& s = tuner.GetSettings();
  auto* knob = dynamic_cast<ZKnob*>(window.FindDescendant(ZString("BaseFrequency")));
  auto* mode = dynamic_cast<ZSwitcher*>(window.FindDescendant(ZString("PitchDetectionMode")));
  auto* accuracy = dynamic_cast<ZCheckBox*>(window.FindDescendant(ZString("HighAccuracy")));
  ASSERT_NE(knob, nullptr);
  ASSERT_NE(mode, nullptr);
  ASSERT_NE(accuracy, nullptr);
  EXPECT_EQ(knob->GetValue(), &window.GetBaseFrequencyValue());
  EXPECT_EQ(mode->GetValue(), &window.GetModeValue());
  EXPECT_EQ(static_cast<ZLabel*>(mode->attachedLabel)->GetCaption(nullptr, ZPoint{0, 0}).GetText().ToUtf8(),
            "Pitch detection mode");
  for (int32_t i = 1; i <= 8; ++i) {
    ZString name(u"Note");
    name.Append(ZString::FromInteger(i, 10, 0, u' '));
    auto* button = dynamic_cast<ZValueButton*>(window.FindDescendant(name));
    ASSERT_NE(button, nullptr) << i;
    EXPECT_EQ(button->GetValue(), &window.GetNoteValue(i - 1)) << i;
  }

  knob->SetNormalizedValue(1.0, 0);  // 480 Hz: the targets follow at once
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(s.BaseFrequency, 480.0);
  EXPECT_NEAR(tuner.Analyzer().GetTarget(1), 480.0 * std::exp2(-29 / 12.0), 1e-3);

  ASSERT_EQ(tuner.Detector().GetSize(), 4096);
  accuracy->Toggle();
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_FALSE(s.HighAccuracy);
  EXPECT_EQ(tuner.Detector().GetSize(), 16384);
}
