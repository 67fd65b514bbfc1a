#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/base/ZHostMIDIQueue.h"
#include "tests/plugin/audioplugin/ZIdleModulationPart.h"
#include "tests/plugin/containers/ZModularFixture.h"

namespace {

using namespace containertest;

// Records the notes its MIDI processing performs.
class NoteRecorder : public TestModule {
 public:
  using TestModule::TestModule;
  void ProcessNote(ZMIDINoteEvent* event) override {
    TestModule::ProcessNote(event);
    notes.push_back(*event);
  }
  std::vector<ZMIDINoteEvent> notes;
};

std::unique_ptr<ZAudioPlugin> CreateRecorder(const ZPluginCreationContext& context) {
  return std::make_unique<NoteRecorder>(context);
}

ZMIDINoteEvent Note(uint8_t kind, int8_t key, double velocity, int32_t offset = 0) {
  ZMIDINoteEvent note;
  note.Kind = kind;
  note.Note = key;
  note.Velocity = velocity;
  note.Offset = offset;
  note.Channel = 2;
  return note;
}

class ZModularTriggerTest : public ModularFixture {
 protected:
  void SetUp() override {
    recorderType = &container.AddModuleType(std::make_unique<ZModuleTypeEntry>(
        ZString("Recorder"), ZString(), ZString(), ZString("Utility"), &CreateRecorder, 1, 1,
        true));
    ModularFixture::SetUp();
    SetUpProcessing(256);
    container.TriggerClock = [this] { return now; };
    container.TriggerRandom = [this] {
      ++draws;
      return state;
    };
    record = &Create(0, 0, recorderType);
    recorder = static_cast<NoteRecorder*>(record->Plugin.get());
  }

  const ZModuleTypeEntry* recorderType = nullptr;
  ZAudioPluginModular::Processor* record = nullptr;
  NoteRecorder* recorder = nullptr;
  int64_t now = 1000;
  uint64_t state = 0;
  int32_t draws = 0;
};

TEST_F(ZModularTriggerTest, TheProbabilityGateDrawsOnlyBelowCertainty) {
  EXPECT_TRUE(record->OnNote(Note(ZMIDINoteEvent::kNoteOn, 60, 0.5)));
  EXPECT_EQ(draws, 0);

  record->TProbability = 0.0;
  state = uint64_t{1} << 16;  // r just above 0
  EXPECT_FALSE(record->OnNote(Note(ZMIDINoteEvent::kNoteOn, 60, 0.5)));
  state = 0;  // r exactly 0
  EXPECT_TRUE(record->OnNote(Note(ZMIDINoteEvent::kNoteOn, 60, 0.5)));
  state = uint64_t{0xFFFFFFFF} << 16;  // the top draw counts as 0
  EXPECT_TRUE(record->OnNote(Note(ZMIDINoteEvent::kNoteOn, 60, 0.5)));
  EXPECT_EQ(draws, 3);
}

TEST_F(ZModularTriggerTest, ANoteOffPlaysANoteWhoseOffLiesInTheBlock) {
  record->TNoteOff = true;
  record->TVOBy = ZAudioPluginModular::Processor::kVelocityFromLength;
  struct Case {
    int64_t heldMs;
    double velocity;
  };
  for (const Case& test : {Case{2000, 0.8}, Case{12000, 0.0}}) {
    recorder->notes.clear();
    recorder->GetMIDIQueue().Clear();
    EXPECT_TRUE(record->OnNote(Note(ZMIDINoteEvent::kNoteOn, 64, 0.9)));
    now += test.heldMs;
    EXPECT_FALSE(record->OnNote(Note(ZMIDINoteEvent::kNoteOff, 64, 0.0, 17)));
    ASSERT_EQ(recorder->notes.size(), 1u);
    EXPECT_EQ(recorder->notes[0].Kind, ZMIDINoteEvent::kNoteOn);
    EXPECT_NEAR(recorder->notes[0].Velocity, test.velocity, 1e-9);
    const ZHostMIDIQueue& queue = recorder->GetMIDIQueue();
    ASSERT_EQ(queue.GetCount(), 1);
    EXPECT_EQ(ZHostMIDIQueue::PositionOf(queue.At(0)), 17) << "at the note-off's own offset";
    const uint32_t message = ZHostMIDIQueue::MessageOf(queue.At(0));
    EXPECT_EQ(message & 0xFF, 0x82u);
    EXPECT_EQ((message >> 8) & 0xFF, 64u);
    EXPECT_EQ(message >> 24, 1u);
  }

  // "Note-on velocity" takes the last note-on's velocity for a silent note-off.
  record->TVOBy = ZAudioPluginModular::Processor::kVelocityFromNoteOn;
  recorder->notes.clear();
  record->OnNote(Note(ZMIDINoteEvent::kNoteOn, 70, 0.3));
  record->OnNote(Note(ZMIDINoteEvent::kNoteOff, 70, 0.0));
  ASSERT_EQ(recorder->notes.size(), 1u);
  EXPECT_NEAR(recorder->notes[0].Velocity, 0.3, 1e-6);
}

TEST_F(ZModularTriggerTest, AControllerCrossingItsThresholdPlaysNotes) {
  struct Case {
    bool on;
    bool off;
    std::vector<uint8_t> kinds;
  };
  using K = ZMIDINoteEvent;
  const Case cases[] = {
      {true, false, {K::kNoteOn, K::kNoteOff}},
      {true, true, {K::kNoteOn, K::kNoteOff, K::kNoteOff, K::kNoteOn}},
  };
  for (const Case& test : cases) {
    record->TCCOn = test.on;
    record->TCCOff = test.off;
    record->LastCCState = false;
    recorder->notes.clear();
    for (const double value : {0.2, 0.7, 0.9, 0.3}) record->OnController(0, 0.0, 0, 66, value);
    record->OnController(0, 0.0, 0, 67, 0.9);  // another controller
    std::vector<uint8_t> kinds;
    for (const ZMIDINoteEvent& note : recorder->notes) kinds.push_back(note.Kind);
    EXPECT_EQ(kinds, test.kinds);
  }
  // The pedal the same way; a routing pass forgets the last state.
  record->TSustainOn = true;
  recorder->notes.clear();
  record->OnSustain(0, 0.0, 0, true);
  container.RebuildRoutingLocked();
  record->OnSustain(0, 0.0, 0, true);
  EXPECT_EQ(recorder->notes.size(), 2u);
}

TEST_F(ZModularTriggerTest, BanksSwitchTheModuleSettings) {
  EXPECT_EQ(record->Bank.GetValueText().ToUtf8(), "1");
  EXPECT_EQ(record->Bank.TextToNormalized(ZString("2")), 1.0);
  double untouched = 0.5;
  EXPECT_FALSE(record->Bank.ReadNormalizedText(ZString("second"), untouched));
  EXPECT_EQ(untouched, 0.5);
  record->BankCount = 4;
  record->CurrentBank = 2;
  record->SyncBanks(true);
  EXPECT_EQ(record->Bank.GetValue().GetMax(), 3);
  record->BankCount = 2;
  record->SyncBanks(true);
  EXPECT_EQ(record->Banks.size(), 2u);
  EXPECT_EQ(record->CurrentBank, 1);
  EXPECT_EQ(record->Bank.GetValue().GetMax(), 1);

  // Switching loads the bank's document into the module: bank 0 holds a bypassed state.
  record->Plugin->Bypass.SetOn(true);
  ZStoreContext storing{ZStoreContext::kStoring, record->Banks[0].get()};
  record->Plugin->StoreLock(storing, false, false);
  record->Plugin->Bypass.SetOn(false);
  // As the host moves it: the value, then the change applied.
  const auto move = [this](double position) {
    record->Bank.SetNormalized(position);
    record->Bank.Changed(position);
  };
  move(1.0);  // the bank in use: nothing happens
  EXPECT_FALSE(record->Plugin->Bypass.IsOn());
  move(0.0);
  EXPECT_EQ(record->CurrentBank, 0);
  EXPECT_TRUE(record->Plugin->Bypass.IsOn());
  record->BankCount = 1;
  record->SyncBanks(true);
  move(1.0);
  EXPECT_EQ(record->CurrentBank, 0) << "one bank: nothing to switch";
}

// A multiparameter that counts how often it pushes its value through its links.
class CountingMultiParameter : public ZIdleModulationPart {
 public:
  explicit CountingMultiParameter(bool controlsOthers) : controlsOthers_(controlsOthers) {}
  bool ControlsMultiParameters() const override { return controlsOthers_; }
  void PropagateValue() override { ++propagated; }
  int32_t propagated = 0;

 private:
  bool controlsOthers_;
};

TEST_F(ZModularTriggerTest, ABankSwitchReappliesTheListedMultiParametersOfTheChosenLevel) {
  // The container's four multiparameters, in place of its own; the third drives other
  // multiparameters.
  std::vector<std::unique_ptr<ZPluginModulationPart>> created;
  created.swap(container.MultiParameterList);
  std::vector<CountingMultiParameter*> own;
  for (int32_t i = 0; i < 4; ++i) {
    auto part = std::make_unique<CountingMultiParameter>(i == 2);
    own.push_back(part.get());
    container.MultiParameterList.push_back(std::move(part));
  }
  // The container's parent, the root of this tree.
  TestModule root(Context("Root"));
  auto rootPart = std::make_unique<CountingMultiParameter>(false);
  CountingMultiParameter& rootFirst = *rootPart;
  root.MultiParameterList.push_back(std::move(rootPart));
  container.Parent = &root;

  struct Case {
    const char16_t* list;
    int32_t level;
    std::vector<int32_t> ownCounts;
    int32_t rootCount;
  };
  const Case cases[] = {
      {u"2, 4", 0, {0, 1, 0, 0}, 0},  // the piece after the comma reads as 0
      {u"1,3,4", 0, {1, 0, 0, 1}, 0},  // a multiparameter that drives others is left alone
      {u"0,5,-1", 0, {0, 0, 0, 0}, 0},
      {u"", 0, {0, 0, 0, 0}, 0},
      {u"1", 1, {0, 0, 0, 0}, 1},
      {u"1", 2147483647, {0, 0, 0, 0}, 1},  // stops at the root
  };
  record->BankCount = 2;
  record->SyncBanks(true);
  for (const Case& test : cases) {
    for (CountingMultiParameter* part : own) part->propagated = 0;
    rootFirst.propagated = 0;
    record->BankUpdateMP = ZString(test.list);
    record->BankUpdateLevel = test.level;
    const double position = record->CurrentBank == 0 ? 1.0 : 0.0;
    record->Bank.SetNormalized(position);
    record->Bank.Changed(position);
    std::vector<int32_t> counts;
    for (CountingMultiParameter* part : own) counts.push_back(part->propagated);
    EXPECT_EQ(counts, test.ownCounts) << ZString(test.list).ToUtf8() << " " << test.level;
    EXPECT_EQ(rootFirst.propagated, test.rootCount) << ZString(test.list).ToUtf8();
  }
  container.Parent = nullptr;
  container.MultiParameterList.swap(created);
}

TEST(ZModularBanks, ParseIntListReadsPiecesBetweenSeparators) {
  struct Case {
    const char16_t* text;
    std::vector<int32_t> list;
  };
  for (const Case& test : {Case{u"3,5", {3, 5}}, Case{u"3,,5", {3, 0, 5}}, Case{u",3", {0, 3}},
                           Case{u"3,", {3}}, Case{u"2, 4", {2, 0}}, Case{u"-7x,x", {-7, 0}}}) {
    EXPECT_EQ(ZAudioPluginModular::Processor::ParseIntList(ZString(test.text), u',', 0), test.list);
  }
}

}  // namespace
