#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/ZButtonBase.h"
#include "gui/ZContainer.h"
#include "gui/ZControlFlags.h"
#include "io/ZXMLItem.h"
#include "tests/gui/ZWindowsFixture.h"
#include "values/ZFrequencyValue.h"
#include "values/ZNumericValueKinds.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZValueControl.h"
#include "widgets/controls/ZValuePopups.h"
#include "widgets/dialogs/ZHostTempoSource.h"
#include "widgets/dialogs/ZValueEntryPanels.h"
#include "widgets/dialogs/ZValueTextDialog.h"
#include "widgets/editors/ZPianoKeyboard.h"
#include "tests/ZScopedRestore.h"

namespace {

// A text field and a panel area in a shown window, at a settable host tempo.
class TestEntryHost : public ZValueEntryHost {
 public:
  explicit TestEntryHost(ZControl& window)
      : area(new ZContainer(&window, ZString("Area"))),
        field(new ZEdit(&window, ZString("Text"), ZString(), false)) {}
  ZControl& PanelArea() override { return *area; }
  ZEdit& TextField() override { return *field; }
  double HostTempo() const override { return tempo; }

  ZContainer* area;
  ZEdit* field;
  double tempo = 120.0;
};

class ValueEntryPanelsTest : public ZWindowsTest {
 protected:
  void SetUp() override {
    ZWindowsTest::SetUp();
    window = &Window("dialog", nullptr, {400, 300});
    window->ShowWindow();
    host = std::make_unique<TestEntryHost>(*window);
  }
  void TearDown() override {
    host.reset();
    ZWindowsTest::TearDown();
  }
  std::string Text() const { return host->field->GetText().ToUtf8(); }
  void Type(const char* text) { host->field->SetText(ZString::FromUtf8(text)); }
  // The panel made for the text now in the field.
  template <class Panel>
  Panel& Make(const char* text) {
    Type(text);
    return *new Panel(*host);  // owned by the panel area
  }
  static void Press(ZPianoKeyboard& piano, int32_t note) {
    piano.AttachValue(ZValueRef<int32_t>::Own(note), false);
  }

  ZLoggedControl* window = nullptr;
  std::unique_ptr<TestEntryHost> host;
};

TEST_F(ValueEntryPanelsTest, ThePianoStartsAtTheTypedFrequencyAndWritesItsKeys) {
  struct Case {
    const char* typed;
    int32_t note;
  } cases[] = {{"440", 69}, {"1.5 kHz", 90}, {"1.5 KHZ", 90}, {"no number", 0}, {"99999", 127}};
  for (const Case& c : cases) {
    auto& panel = Make<ZNoteToFrequencyPanel>(c.typed);
    EXPECT_EQ(panel.piano->GetNote(), c.note) << c.typed;
    EXPECT_EQ(panel.id.ToUtf8(), "NoteToFrequency");
    EXPECT_EQ(panel.primaryChild, panel.piano);
    delete &panel;
  }
  auto& panel = Make<ZNoteToFrequencyPanel>("440");
  Press(*panel.piano, 81);
  panel.OnKey(nullptr);
  EXPECT_EQ(Text(), "880.0000");
  panel.tuning.Set(432.0);
  Press(*panel.piano, 69);
  panel.OnKey(nullptr);
  EXPECT_EQ(Text(), "432.0000");
  EXPECT_EQ(panel.tuning.GetMin(), 400.0);
  EXPECT_EQ(panel.tuning.GetMax(), 480.0);
}

TEST_F(ValueEntryPanelsTest, OctaveButtonsHalveOrDoubleTheTypedFrequency) {
  auto& panel = Make<ZNoteToFrequencyPanel>("1000");
  panel.octaveDown->Click({});
  Tick();
  EXPECT_EQ(Text(), "500.0000");
  EXPECT_EQ(panel.piano->GetNote(), 83);  // the piano stays
  Type("15000");
  panel.octaveUp->Click({});
  Tick();
  EXPECT_EQ(Text(), "30000.0000");
}

TEST_F(ValueEntryPanelsTest, NoteLengthsFollowTheHostTempo) {
  struct Case {
    const char* item;
    std::string text;
  } cases[] = {{"1/4", "500.0000"}, {"1/4 T", "333.3333"}, {"1/4 D", "750.0000"},
               {"1", "2000.0000"},  {"32 D", "96000.0000"}, {"1/128 T", "10.4167"}};
  auto& panel = Make<ZTempoSyncPanel>("");
  EXPECT_EQ(panel.noteLength.GetIndex(), ZTempoSyncPanel::kQuarterItem);
  for (const Case& c : cases) {
    int32_t index = -1;
    for (int32_t i = 0; i < ZTempoSyncPanel::kItemCount; ++i)
      if (panel.noteLength.StepToDisplayText(i).ToUtf8() == c.item) index = i;
    ASSERT_GE(index, 0) << c.item;
    panel.noteLength.SetIndex(index);
    panel.OnSync(nullptr);
    EXPECT_EQ(Text(), c.text) << c.item;
  }
  // No tempo known: nothing is written.
  Type("x");
  host->tempo = 0.0;
  panel.OnSync(nullptr);
  EXPECT_EQ(Text(), "x");
}

TEST_F(ValueEntryPanelsTest, TapsWriteTheirAverageIntervalOnTheSteadyClock) {
  auto& panel = Make<ZTempoSyncPanel>("x");
  const auto tap = [&](uint64_t after) {
    fake.Advance(after);
    panel.tapButton->Click({});
    Tick();
    return Text();
  };
  fake.Advance(5000);
  EXPECT_EQ(tap(0), "x");  // the first tap after a pause starts a measurement
  EXPECT_EQ(tap(500), "500 ms");
  EXPECT_EQ(tap(500), "500 ms");
  EXPECT_EQ(tap(510), "503 ms");
  // A pause over two seconds restarts without writing.
  EXPECT_EQ(tap(2001), "503 ms");
  // A second tap within 9 ms counts nothing.
  EXPECT_EQ(tap(9), "503 ms");
  EXPECT_EQ(panel.tapCount, 0);
  EXPECT_EQ(tap(300), "309 ms");
}

TEST_F(ValueEntryPanelsTest, TheNotePanelStartsAtTheTypedNumberAndWritesNumberAndName) {
  auto& panel = Make<ZNotePanel>("60 (C4)");
  EXPECT_EQ(panel.piano->GetNote(), 60);
  EXPECT_NE(panel.piano->options & ZPianoKeyboard::kKeepNoteInView, 0u);
  EXPECT_FALSE(panel.piano->HasFlag(ZControlFlag::TabStop));
  Press(*panel.piano, 69);
  panel.ShowNote(nullptr);
  EXPECT_EQ(Text(), "69 (A4)");
  // The typed number, clamped to the keyboard, again after the state was loaded.
  const struct {
    const char* text;
    int32_t note;
  } cases[] = {{"-5", 0}, {"200", 127}, {"64abc", 64}, {"", 0}};
  for (const auto& c : cases) {
    Type(c.text);
    ZXMLItem state;
    panel.LoadControlState(state);
    EXPECT_EQ(panel.piano->GetNote(), c.note) << c.text;
  }
}

// Records the panels a value asks for.
class PanelRecorder : public ZValueEntryDialog {
 public:
  void AddPanel(Panel panel) override { panels.push_back(panel); }
  std::vector<Panel> panels;
};

// A window of a plug-in playing at 90 BPM.
class TempoWindow : public ZLoggedControl, public ZHostTempoSource {
 public:
  using ZLoggedControl::ZLoggedControl;
  double HostTempo() const override { return 90.0; }
};

TEST_F(ValueEntryPanelsTest, TheTextEntryDialogHostsTheTypedValuesPanelsAndHandsBackItsText) {
  ZValuePopups::SetTextEntryOpener(&ZValueTextDialog::Open);
  const ZScopedRestore noOpener([] { ZValuePopups::SetTextEntryOpener(nullptr); });
  TempoWindow tempoWindow(module->RootControl(), "plugin");
  tempoWindow.InitAsWindow(nullptr, ZString("plugin"), false, {100, 100}, {300, 200}, false);
  tempoWindow.ShowWindow();
  ZTimeValue time(ZValueRef<double>::Own(0.1), 0.0, 10.0);
  ZNumericValue level(ZValueRef<double>::Own(-6.0), -60.0, 0.0);
  struct Case {
    ZNormalizedValue* value;
    bool tempoPanel;
  } cases[] = {{&time, true}, {&level, false}};
  for (const Case& c : cases) {
    ZValueControl control(&tempoWindow, ZString("Time"), c.value, false, nullptr, false);
    control.EnterValueAsText(ZValueControl::kValue);
    auto* dialog = dynamic_cast<ZValueTextDialog*>(control.textEntryWindow.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->id.ToUtf8(), "ValueByText");
    EXPECT_EQ(dialog->TextField().GetText().ToUtf8(), c.value->GetDisplayText().ToUtf8());
    ZControl& area = dialog->PanelArea();
    ASSERT_EQ(area.children.size(), c.tempoPanel ? 1u : 0u);
    if (!c.tempoPanel) continue;
    auto* panel = dynamic_cast<ZTempoSyncPanel*>(area.children.front());
    ASSERT_NE(panel, nullptr);
    // The tempo is the plug-in window's: a quarter at 90 BPM lasts 666.6667 ms.
    EXPECT_DOUBLE_EQ(dialog->HostTempo(), 90.0);
    panel->OnSync(nullptr);
    EXPECT_EQ(dialog->TextField().GetText().ToUtf8(), "666.6667");
    dialog->okButton->Click({});
    Tick();
    EXPECT_NEAR(time.Get(), 0.6666667, 1e-6);
  }
}

TEST(ValueEntryPanelConditions, RangesReachingIntoTheAudibleBandOfferTheFrequencyPanel) {
  using Panel = ZValueEntryDialog::Panel;
  struct Case {
    double min, max;
    bool offered;
  } linear[] = {{-24, 24, true}, {0, 1, false}, {0, 20, false}, {20000, 30000, false}, {19999, 30000, true}},
    log10[] = {{1, 4.3, true}, {0, 1.3, false}, {4.31, 5, false}};
  for (const Case& c : linear) {
    PanelRecorder dialog;
    ZNumericValue value(ZValueRef<double>::Own(c.min), c.min, c.max);
    value.PrepareTextEditor(dialog);
    EXPECT_EQ(dialog.panels, c.offered ? std::vector<Panel>{Panel::NoteToFrequency} : std::vector<Panel>{})
        << c.min << ".." << c.max;
  }
  for (const Case& c : log10) {
    PanelRecorder frequency;
    ZFrequencyValue(ZValueRef<double>::Own(c.min), c.min, c.max).PrepareTextEditor(frequency);
    PanelRecorder logFrequency;
    ZLogFrequencyValue(ZValueRef<double>::Own(c.min), c.min, c.max).PrepareTextEditor(logFrequency);
    EXPECT_EQ(frequency.panels.size(), c.offered ? 1u : 0u) << c.min;
    EXPECT_EQ(logFrequency.panels, frequency.panels) << c.min;
  }
  // A time offers note lengths at any range.
  PanelRecorder time;
  ZTimeValue(ZValueRef<double>::Own(0.0), 0.0, 10.0).PrepareTextEditor(time);
  EXPECT_EQ(time.panels, std::vector<Panel>{Panel::TempoSync});
  // A value whose text carries its unit: the unit after the last blank decides.
  struct UnitCase {
    const char* text;
    std::vector<Panel> panels;
  } units[] = {{"250 ms", {Panel::TempoSync}}, {"5 MS", {Panel::TempoSync}}, {" ms", {}},
               {"440 Hz", {Panel::NoteToFrequency}}, {"15 Hz", {}}, {"-30 Hz", {}},
               {"2.5 kHz", {Panel::NoteToFrequency}}, {"12 dB", {}}, {"440Hz", {}}};
  for (const UnitCase& c : units) {
    PanelRecorder unit;
    detail::AddPanelForUnitWord(unit, ZString::FromCString(c.text));
    EXPECT_EQ(unit.panels, c.panels) << c.text;
  }
  // Other values offer nothing.
  PanelRecorder none;
  const char* const names[] = {"Off", "On"};
  ZChoiceValue(ZValueRef<int32_t>::Own(0), 2, names).PrepareTextEditor(none);
  EXPECT_TRUE(none.panels.empty());
}

}  // namespace
