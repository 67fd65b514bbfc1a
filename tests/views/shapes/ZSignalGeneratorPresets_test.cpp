// The generator's own presets as the signal-generator editor and its windows show them: the
// preset bars, the Presets and Randomize button pairs, and what a load does to the editor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZSharedRandom.h"
#include "gui/ZButtonBase.h"
#include "gui/ZInputEvent.h"
#include "gui/ZToolButton.h"
#include "modulation/ZSignalGenerator.h"
#include "plugin/presets/ZPresetManager.h"
#include "tests/core/ZTempFolder.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/plugin/presets/ZPresetFixtures.h"
#include "views/shapes/ZSignalGeneratorAdvancedSettings.h"
#include "views/shapes/ZSignalGeneratorEditor.h"
#include "views/shapes/ZSignalGeneratorHarmonicsGenerator.h"
#include "views/shapes/ZStepSequence.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/presets/ZPresetBar.h"

namespace {

int32_t generatorToggles = 0;
ZControl* CountGeneratorToggle(ZPresetManager&, ZControl&, bool) {
  ++generatorToggles;
  return nullptr;
}

std::vector<std::string> GeneratorBarNames(const ZControl& owner) {
  std::vector<std::string> names;
  for (const auto& button : owner.subObjects) names.push_back(button->name.ToUtf8());
  return names;
}

// The generator's settings with a shape, as a named preset element.
std::string GeneratorShapePreset(const char* name, double shape) {
  ZSignalGenerator source;
  source.Settings.Shape.Shape = shape;
  ZXMLItem preset(ZString("preset"));
  source.Store(preset);
  preset.SetAttribute(ZXMLKey("name"), ZVariant(ZString::FromUtf8(name)));
  return presets_test::Text(preset);
}

class ZGeneratorPresetsTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
    editor = new ZSignalGeneratorEditor(root.get(), ZString("Editor"));  // the root owns it
    editor->changeEvents[0].AddListener(&log, &ZEventLog::OnChange);
    ZPresetBar::InstallWindowToggle(&CountGeneratorToggle);
    generatorToggles = 0;
  }
  void TearDown() override {
    ZPresetBar::InstallWindowToggle(nullptr);
    ZControlsFixture::TearDown();
  }
  ZSignalGenerator& Generator() { return editor->Generator(); }
  ZPresetManager& Manager() { return Generator().GetPresetManager(); }
  // Points the generator's database at a file of the given presets.
  void Database(const std::string& presets) {
    folder.Put("generator.presets", "<ZSignalGeneratorpresets>" + presets + "</ZSignalGeneratorpresets>");
    Manager().SetFolder(&Generator(), ZString(ZSignalGenerator::kPresetFolder), editor,
                        folder.Path("generator.presets"));
  }
  // The "Presets" or "Randomize" button of the Advanced panel (0) or the harmonics side (1).
  ZButton& PairButton(int32_t side, const char* name) {
    ZControl& panel = side == 0 ? *editor->FindDescendant(ZString("Advanced"))->parent
                                : static_cast<ZControl&>(editor->HarmonicsPanel());
    auto* button = dynamic_cast<ZButton*>(panel.FindDescendant(ZString::FromUtf8(name)));
    EXPECT_NE(button, nullptr) << side << name;
    return *button;
  }
  void Click(ZButton& button, uint8_t keys) {
    fake.SetModifierState(keys);
    button.Click({0, 0});
    ZEventQueue::Global().ExecutePendingEvents();
    fake.SetModifierState(0);
  }

  ZTempFolder folder;
  ZEventLog log{fake};
  ZSignalGeneratorEditor* editor = nullptr;
};

TEST_F(ZGeneratorPresetsTest, TheEditorCarriesTheGeneratorsBarAndTwoButtonPairs) {
  EXPECT_EQ(Manager().GetBaseName().ToUtf8(), "ZSignalGenerator");
  EXPECT_EQ(Manager().GetTarget(), &Generator());
  EXPECT_EQ(Manager().GetEditorControl(), editor);
  EXPECT_EQ(&Manager().GetIdentity(), &Generator().PresetIdentity);
  EXPECT_EQ(GeneratorBarNames(*editor),
            (std::vector<std::string>{"Random", "Presets", "Previous", "Next", "Random", "Copy", "Paste"}));
  EXPECT_EQ(editor->subObjects.front()->caption.GetText().ToUtf8(), "Random");
  EXPECT_EQ(Manager().BarButtons.size(), 7u);
  for (const int32_t side : {0, 1}) {
    EXPECT_EQ(PairButton(side, "Presets").GetCaptionRef().Get().ImageNumber, ZPresetBar::kPresetsIcon);
    EXPECT_EQ(PairButton(side, "Randomize").GetCaptionRef().Get().ImageNumber, ZPresetBar::kRandomIcon);
  }
}

TEST_F(ZGeneratorPresetsTest, APresetLoadedRefreshesTheEditorAndMarksTheSpectrumChanged) {
  Database(GeneratorShapePreset("Square", 11.0) + GeneratorShapePreset("Saw", 13.0));
  for (const int32_t side : {0, 1}) {
    // Without Ctrl the Presets window opens; with Ctrl a random preset loads.
    Click(PairButton(side, "Presets"), 0);
    EXPECT_EQ(generatorToggles, side + 1);
    Generator().ClearChanged();
    log.Take();
    const ZString before = Manager().GetIdentity().Name;
    Click(PairButton(side, "Presets"), ZInputEvent::kCtrl);
    const std::string name = Manager().GetIdentity().Name.ToUtf8();
    ASSERT_TRUE(name == "Square" || name == "Saw") << name;
    EXPECT_NE(Manager().GetIdentity().Name, before);
    EXPECT_EQ(Generator().Settings.Shape.Shape, name == "Square" ? 11.0 : 13.0);
    EXPECT_TRUE(Generator().IsChanged());
    EXPECT_TRUE(Generator().IsSpectrumChanged());
    EXPECT_EQ(log.Take(), std::vector<std::string>{"change"});
    EXPECT_EQ(Manager().PresetsButton->caption.GetText().ToUtf8(), name);
  }
}

TEST_F(ZGeneratorPresetsTest, RandomizeMixesThePresetsAndClearsTheCurrentOne) {
  Database(GeneratorShapePreset("Square", 11.0) + GeneratorShapePreset("Saw", 13.0));
  Manager().GetIdentity().Set(ZString("Square"), ZString());
  ZSharedRandom::Seed(99);
  log.Take();
  Click(PairButton(0, "Randomize"), 0);
  const double shape = Generator().Settings.Shape.Shape;
  EXPECT_TRUE(shape == 11.0 || shape == 13.0) << shape;
  EXPECT_EQ(Manager().GetIdentity().Name.ToUtf8(), "");
  EXPECT_EQ(Manager().PresetsButton->caption.GetText().ToUtf8(), "Presets");
  EXPECT_EQ(log.Take(), std::vector<std::string>{"change"});
}

TEST_F(ZGeneratorPresetsTest, AnOutsideGeneratorForgetsTheEditorThatShowedItsBar) {
  ZSignalGenerator outside;
  auto* shown = new ZSignalGeneratorEditor(root.get(), ZString("Outside"), &outside);
  EXPECT_EQ(outside.GetPresetManager().GetEditorControl(), shown);
  EXPECT_NE(outside.GetPresetManager().PresetsButton, nullptr);
  delete shown;
  EXPECT_EQ(outside.GetPresetManager().GetEditorControl(), nullptr);
  EXPECT_EQ(outside.GetPresetManager().PresetsButton, nullptr);
  EXPECT_TRUE(outside.GetPresetManager().BarButtons.empty());
  EXPECT_EQ(outside.GetPresetManager().GetBaseName().ToUtf8(), "ZSignalGenerator");
}

TEST_F(ZGeneratorPresetsTest, TheWindowsAndTheStepSequenceHaveTheirOwnBars) {
  const std::vector<std::string> bar{"Random", "Presets", "Previous", "Next", "Random", "Copy", "Paste"};
  ZSignalGeneratorAdvancedSettings advanced(Generator(), *editor);
  EXPECT_EQ(GeneratorBarNames(advanced), bar);
  EXPECT_EQ(advanced.Presets.BarButtons.size(), bar.size());
  ZSignalGeneratorHarmonicsGenerator harmonics(Generator(), *editor);
  EXPECT_EQ(GeneratorBarNames(harmonics), bar);
  EXPECT_EQ(harmonics.Presets.BarButtons.size(), bar.size());
  ZSignalGeneratorSettings& s = Generator().Settings;
  ZStepSequence steps(*root, ZString("SignalGenerator_StepSequencer"), ZString("Step sequencer"), &s.StepItemCount,
                      s.Shape.Steps.data(), &Generator(), root.get());
  EXPECT_EQ(GeneratorBarNames(steps), bar);
  EXPECT_EQ(steps.GetPresetManager().BarButtons.size(), bar.size());
}

TEST_F(ZGeneratorPresetsTest, TheStepSequencesCopyAndPasteCarryItsSteps) {
  ZSignalGeneratorSettings& s = Generator().Settings;
  s.StepItemCount = 4;
  s.Shape.Steps[2] = 0.25;
  ZStepSequence steps(*root, ZString("SignalGenerator_StepSequencer"), ZString("Step sequencer"), &s.StepItemCount,
                      s.Shape.Steps.data(), &Generator(), root.get());
  const auto click = [&steps](const char* name) {
    for (const auto& button : steps.subObjects) {
      if (button->name != ZString::FromUtf8(name)) continue;
      ZToolButtonPayload payload{nullptr, &steps, button.get()};
      button->clickEvent.ExecuteImmediately(&payload);
    }
  };
  click("Copy");
  s.Shape.Steps[2] = -0.5;
  s.StepItemCount = 7;
  click("Paste");
  EXPECT_EQ(s.Shape.Steps[2], 0.25);
  EXPECT_EQ(s.StepItemCount, 4);
}

}  // namespace
