// The step-sequence editor on the scripted window system: clamped counts, Cancel, random values
// by quantization with their axis, random shapes, the palette and the envelope variant.
#include "views/shapes/ZStepSequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ZSharedRandom.h"
#include "gui/ZButtonBase.h"
#include "io/ZXMLItem.h"
#include "modulation/ZSignalGenerator.h"
#include "tests/gui/ZControlsFixture.h"
#include "views/graph/ZGraphEditor.h"

namespace {

class ZStepSequenceTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
    ZSharedRandom::Seed(12345);
  }
  std::unique_ptr<ZStepSequence> OpenGenerator() {
    ZSignalGeneratorSettings& s = generator.Settings;
    return std::make_unique<ZStepSequence>(*root, ZString("SignalGenerator_StepSequencer"),
                                           ZString("Step sequencer"), &s.StepItemCount,
                                           s.Shape.Steps.data(), &generator, root.get());
  }
  std::unique_ptr<ZStepSequence> OpenEnvelope() {
    return std::make_unique<ZStepSequence>(*root, ZString("EnvelopeStepSequencerEditor"),
                                           ZString("Step sequencer"), &count, values.data(),
                                           nullptr, root.get());
  }
  static std::vector<std::string> Labels(const ZGraphScale& scale) {
    std::vector<std::string> out;
    for (const auto& tick : scale.Ticks) out.push_back(tick->label.GetText().ToUtf8());
    return out;
  }
  // The button of the window's dialog row that ends the modal run with the result.
  static ZButton* DialogButton(ZControl& control, int32_t result) {
    for (ZControl* child : control.children) {
      auto* button = dynamic_cast<ZButton*>(child);
      if (button != nullptr && button->modalValue == result) return button;
      if (ZButton* found = DialogButton(*child, result)) return found;
    }
    return nullptr;
  }
  static void SetQuantization(ZStepSequence& editor, int32_t q) {
    editor.GetQuantizationValue().Set(q);
    editor.OnQuantizationChanged(nullptr);
  }

  ZSignalGenerator generator;
  int32_t count = 8;
  std::array<double, 32> values{};
};

TEST_F(ZStepSequenceTest, CountsOutsideTwoToThirtyTwoAreClampedAndWrittenBack) {
  generator.Settings.StepItemCount = 40;
  auto editor = OpenGenerator();
  EXPECT_EQ(editor->GetCountValue().Get(), 32);
  EXPECT_EQ(generator.Settings.StepItemCount, 32);
  EXPECT_EQ(editor->GetStepScale().Ticks.size(), 33u);  // 1..32 and the end
  editor->GetCountValue().Set(5);
  editor->OnStepsChanged(nullptr);
  EXPECT_EQ(generator.Settings.StepItemCount, 5);
  editor->OnCancel(nullptr);
  EXPECT_EQ(generator.Settings.StepItemCount, 32);
  EXPECT_EQ(editor->GetCountValue().Get(), 32);
  editor.reset();

  count = 0;
  auto envelope = OpenEnvelope();
  EXPECT_EQ(envelope->GetCountValue().Get(), 2);
  EXPECT_EQ(count, 2);
}

TEST_F(ZStepSequenceTest, RandomValuesFollowTheQuantizationAndTheAxisShowsItsLevels) {
  generator.Settings.StepItemCount = 32;
  generator.Settings.StepBaseLowest = false;
  auto editor = OpenGenerator();
  EXPECT_EQ(editor->GetQuantizationValue().ValueToDisplayText().ToUtf8(), "Off");
  EXPECT_EQ(editor->GetQuantizationValue().StepToDisplayText(0).ToUtf8(), "Off");
  EXPECT_EQ(editor->GetGraph().AxisScaleY, &editor->GetPercentScale());
  EXPECT_EQ(Labels(editor->GetPercentScale()).front(), "-100%");
  struct Case {
    int32_t q;
    std::set<double> levels;  // empty: continuous
    std::vector<std::string> ticks;
  };
  const std::vector<Case> cases = {
      {2, {-1.0, 1.0}, {"0", "1"}},
      {3, {-1.0, 0.0, 1.0}, {"0", "1", "2"}},
      {1, {}, {}},
  };
  for (const Case& c : cases) {
    SetQuantization(*editor, c.q);
    EXPECT_EQ(generator.Settings.StepQuantization, c.q);
    editor->OnRandomValues(nullptr);
    std::set<double> seen(generator.Settings.Shape.Steps.begin(), generator.Settings.Shape.Steps.end());
    if (c.levels.empty()) {
      EXPECT_GT(seen.size(), 10u);
      for (double v : seen) EXPECT_EQ(v, static_cast<double>(static_cast<float>(v)));
      EXPECT_EQ(editor->GetGraph().AxisScaleY, &editor->GetPercentScale());
    } else {
      EXPECT_EQ(seen, c.levels) << c.q;
      EXPECT_EQ(editor->GetGraph().AxisScaleY, &editor->GetLevelScale());
      EXPECT_EQ(Labels(editor->GetLevelScale()), c.ticks);
      EXPECT_EQ(editor->GetLevelScale().Ticks.back()->position, 1.0);
    }
  }
}

TEST_F(ZStepSequenceTest, CancelRestoresValuesAndTypesButKeepsTheQuantization) {
  ZSignalGeneratorSettings& s = generator.Settings;
  s.StepItemCount = 5;
  s.Types.fill(0);
  const auto opened = s.Shape.Steps;
  auto editor = OpenGenerator();
  editor->OnRandomShapes(nullptr);
  for (int32_t i = 5; i < 32; ++i) EXPECT_EQ(s.Types[static_cast<size_t>(i)], 0) << i;
  int32_t changed = 0;
  for (int32_t i = 0; i < 5; ++i) changed += s.Types[static_cast<size_t>(i)] != 0 ? 1 : 0;
  EXPECT_GT(changed, 0);
  const auto shaped = s.Shape.Steps;
  EXPECT_EQ(shaped, opened);  // shapes keep the values

  SetQuantization(*editor, 3);
  editor->OnRandomValues(nullptr);
  EXPECT_NE(s.Shape.Steps, opened);
  EXPECT_EQ(s.Shape.Steps[7], opened[7]);  // beyond the count
  editor->OnCancel(nullptr);
  EXPECT_EQ(s.Shape.Steps, opened);
  EXPECT_EQ(s.Types[0], 0);
  EXPECT_EQ(editor->GetQuantization(), 3);
  EXPECT_EQ(s.StepQuantization, 3);
}

TEST_F(ZStepSequenceTest, TheModalRunEndsWithTheButtonsResultAndCancelUndoes) {
  generator.Settings.StepItemCount = 6;
  const auto opened = generator.Settings.Shape.Steps;
  // Ok ends the run with 1 and keeps the drawing, Cancel with 2 and restores the opening state.
  for (int32_t result : {1, 2}) {
    auto editor = OpenGenerator();
    editor->OnRandomValues(nullptr);
    const auto drawn = generator.Settings.Shape.Steps;
    ZButton* button = DialogButton(*editor, result);
    ASSERT_NE(button, nullptr);
    const int32_t timer = system.Timers().Add(5, [button] { button->Click({}); }, fake.NowMs());
    EXPECT_EQ(editor->ShowModal(), result);
    system.Timers().Remove(timer);
    EXPECT_EQ(generator.Settings.Shape.Steps, result == 1 ? drawn : opened) << result;
    generator.Settings.Shape.Steps = opened;
  }
}

TEST_F(ZStepSequenceTest, ThePaletteSelectsAndReleasesTypesAndTheEnvelopeVariantHasNone) {
  auto editor = OpenGenerator();
  EXPECT_EQ(editor->titleText.ToUtf8(), "Step sequencer");
  EXPECT_EQ(editor->GetPresetManager().GetBaseName().ToUtf8(), "ZStepSequence");
  EXPECT_EQ(editor->GetGridColumns(), 4);
  for (const char* name : {"Types", "Quantization", "RandomValues", "RandomShapes", "StepBaseLowest",
                           "Count", "graph"})
    EXPECT_NE(editor->FindDescendant(ZString::FromCString(name)), nullptr) << name;
  auto* type5 = static_cast<ZButton*>(editor->FindDescendant(ZString("Type5")));
  ASSERT_NE(type5, nullptr);
  EXPECT_NE(editor->FindDescendant(ZString("Type36")), nullptr);
  type5->Click({0, 0});
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(editor->GetLayer().SelectedType, 5);
  type5->Click({0, 0});
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(editor->GetLayer().SelectedType, -1);
  // One 32 by 32 icon per shape, drawn from its table: the bottom row always shows.
  for (int32_t type = 0; type < ZStepSequence::kTypeCount; ++type) {
    const ZBitmap& icon = editor->GetTypeIcon(type);
    ASSERT_EQ(icon.Width(), 32);
    EXPECT_NE(icon.Pixels()[31 * 32 + 16] >> 24, 0u) << type;
  }
  EXPECT_FALSE(SamePixels(editor->GetTypeIcon(0), editor->GetTypeIcon(5)));
  editor.reset();

  auto envelope = OpenEnvelope();
  EXPECT_EQ(envelope->GetGridColumns(), 2);
  for (const char* name : {"Types", "Quantization", "RandomValues", "RandomShapes", "StepBaseLowest"})
    EXPECT_EQ(envelope->FindDescendant(ZString::FromCString(name)), nullptr) << name;
  EXPECT_NE(envelope->FindDescendant(ZString("Count")), nullptr);
  values.fill(0.5);
  envelope->OnRandomShapes(nullptr);  // nothing without a generator
  EXPECT_EQ(values[0], 0.5);
}

TEST_F(ZStepSequenceTest, APresetRoundTripsThroughTheEditor) {
  auto editor = OpenEnvelope();
  values.fill(0.25);
  ZXMLItem preset(ZString("preset"));
  EXPECT_TRUE(editor->Store(preset));
  values.fill(0.0);
  count = 3;
  ZXMLItem loaded(ZString("preset"));
  loaded.CopyAttributes(preset);
  loaded.SetAttribute(ZXMLKey("Count"), ZVariant(int32_t{99}));
  loaded.SetAttribute(ZXMLKey("Quantization"), ZVariant(int32_t{4}));
  EXPECT_TRUE(editor->LoadState(loaded));
  EXPECT_EQ(values[31], 0.25);
  EXPECT_EQ(count, 32);
  EXPECT_EQ(editor->GetCountValue().Get(), 32);
  EXPECT_EQ(editor->GetQuantization(), 4);
  EXPECT_EQ(editor->GetLayer().QuantizationLevels, 4);
}

}  // namespace
