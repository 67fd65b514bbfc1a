#include "modulation/ZArp.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "core/ZException.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "tests/values/ZStoreContexts.h"

namespace {

// (offset, note, on) of one sent note, offsets counted from the start of the first block.
using ArpNote = std::tuple<int64_t, int32_t, bool>;
using ArpStream = std::vector<ArpNote>;

// 4800 Hz and the arpeggiator's own 120 bpm: 2400 samples per beat, 1200 per "1/8x" step.
constexpr double kArpRate = 4800.0;
constexpr int64_t kArpStep = 1200;

class ZArpTestPlugin : public ZAudioPlugin {
 public:
  ZArpTestPlugin()
      : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("ArpPlugin"), ZString()}) {
    ControllerCount = 0;
    OptionFlagsI |= kHasArpeggiator;
    Initialize();
    ProcessingSampleRate = kArpRate;
  }
  ZArp& Arp() { return static_cast<ZArp&>(*Arpeggiator); }
  void SendMIDIEvent(int32_t offset, const uint8_t* message) override {
    sent.emplace_back(base + offset, message[1], (message[0] & 0xF0) == 0x90);
    velocities.push_back(message[2]);
  }
  void ResetAll() override {
    ++resets;
    ZAudioPlugin::ResetAll();
  }
  // Runs blocks of count samples, keeping the offsets continuous.
  void Run(int64_t count, int32_t blocks = 1) {
    for (int32_t i = 0; i < blocks; ++i) {
      Arp().Process(count);
      base += count;
    }
  }

  ArpStream sent;
  std::vector<int32_t> velocities;
  int64_t base = 0;
  int32_t resets = 0;
};

class ZArpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZArp::Install();
    plugin_ = std::make_unique<ZArpTestPlugin>();
    arp().Tempo.GetValue().Set(120.0);
    arp().Enabled.SetOn(true);
  }
  void TearDown() override {
    plugin_.reset();
    ZPluginModulationFactory::Installed() = {};
  }
  ZArp& arp() { return plugin_->Arp(); }
  ZArpBank& bank() { return arp().UseBank(1); }
  void Press(std::initializer_list<int32_t> notes, bool on = true) {
    for (int32_t note : notes) {
      ZMIDINoteEvent event;
      event.Note = static_cast<int8_t>(note);
      event.Kind = on ? ZMIDINoteEvent::kNoteOn : ZMIDINoteEvent::kNoteOff;
      event.Velocity = 0.5;
      arp().ProcessNote(event);
    }
  }
  // Only row on in every column of the note matrix.
  void OnlyRow(int32_t row) {
    for (int32_t r = 0; r < ZArpBank::kNoteRows; ++r)
      for (int32_t c = 0; c < ZArpBank::kColumns; ++c)
        bank().Cell(ZArpBank::kNotes, r, c) = r == row ? 1 : 0;
  }
  std::vector<int32_t> NoteOns() const {
    std::vector<int32_t> notes;
    for (const auto& [offset, note, on] : plugin_->sent)
      if (on) notes.push_back(note);
    return notes;
  }
  std::vector<int64_t> NoteOnOffsets() const {
    std::vector<int64_t> offsets;
    for (const auto& [offset, note, on] : plugin_->sent)
      if (on) offsets.push_back(offset);
    return offsets;
  }

  std::unique_ptr<ZArpTestPlugin> plugin_;
};

TEST_F(ZArpTest, AFreshArpeggiatorHasItsDefaults) {
  EXPECT_NE(arp().FindBank(1), nullptr);
  for (int32_t b = 2; b <= ZArp::kBankCount; ++b) EXPECT_EQ(arp().FindBank(b), nullptr);
  for (int32_t m = 0; m < ZArpBank::kMatrixCount; ++m) EXPECT_TRUE(bank().IsDefault(m)) << m;
  EXPECT_TRUE(bank().IsOn(ZArpBank::kNotes, ZArpBank::kUpRow, 31));
  EXPECT_TRUE(bank().IsOn(ZArpBank::kOctaves, ZArpBank::kNoShiftRow, 0));
  EXPECT_EQ(arp().GetRandomState(), ZArp::kRandomSeed);
  EXPECT_EQ(arp().Rate.GetValue().GetIndex(), 2);
  EXPECT_EQ(arp().Channel.GetValueText(), ZString("Off"));
  EXPECT_EQ(arp().Tempo.NormalizedToText(0.0), ZString("Off"));
}

TEST_F(ZArpTest, UpPlaysTheHeldNotesOneStepEachLessTwoSamples) {
  Press({64, 60, 67});
  plugin_->Run(4 * kArpStep);
  const ArpStream expected = {{0, 60, true},     {1198, 60, false}, {1200, 64, true},
                              {2398, 64, false}, {2400, 67, true},  {3598, 67, false},
                              {3600, 60, true},  {4798, 60, false}};
  EXPECT_EQ(plugin_->sent, expected);
}

TEST_F(ZArpTest, GeneratorsCycleThroughTheirPositions) {
  const struct {
    int32_t row;
    int32_t octaves;
    int32_t sequence;
    std::vector<int32_t> held;
    std::vector<int32_t> notes;
  } cases[] = {
      {20, 2, 32, {60, 64}, {76, 72, 64, 60, 76}},
      {22, 2, 32, {60, 64}, {60, 64, 72, 76, 72, 64, 60, 64}},
      {23, 2, 32, {60, 64}, {60, 64, 72, 76, 76, 72, 64, 60, 60}},
      {19, 2, 32, {60, 64}, {60, 72, 64, 76, 60, 72}},
      {21, 2, 32, {60, 64}, {76, 64, 72, 60, 76}},
      {18, 2, 3, {60, 62, 64, 65}, {60, 62, 64, 60, 62, 64}},
      {14, 1, 32, {60, 64}, {60, 60}},  // the third lowest wraps to the lowest
      {0, 1, 32, {60, 64}, {72, 72}},   // lowest note an octave up
      {24, 1, 32, {60, 64}, {60, 64, 60, 64}},
  };
  for (const auto& c : cases) {
    SetUp();
    OnlyRow(c.row);
    arp().Octaves.GetValue().Set(c.octaves);
    arp().SequenceLength.GetValue().Set(c.sequence);
    for (int32_t note : c.held) Press({note});
    const auto steps = static_cast<int32_t>(c.row == 24 ? 2 : c.notes.size());
    plugin_->Run(kArpStep, steps);
    EXPECT_EQ(NoteOns(), c.notes) << "row " << c.row;
    TearDown();
  }
}

TEST_F(ZArpTest, RandomRowsAndProbabilityFollowTheSeededGenerator) {
  // A column without a probability row plays with chance 1/5; the Random row draws first.
  for (int32_t c = 0; c < ZArpBank::kColumns; ++c) bank().Cell(ZArpBank::kProbabilities, 0, c) = 0;
  OnlyRow(ZArpBank::kRandomRow);
  arp().Octaves.GetValue().Set(2);
  Press({60, 64, 67});
  plugin_->Run(kArpStep, 64);

  uint64_t state = ZArp::kRandomSeed;
  const auto draw = [&] {
    state = (state * 0x5DEECE66Dull + 0xB) % (1ull << 48);
    return static_cast<uint32_t>(state >> 16);
  };
  const int32_t held[] = {60, 64, 67};
  std::vector<int32_t> expected;
  for (int32_t step = 0; step < 64; ++step) {
    const uint32_t r = draw();
    const uint32_t p = r < 6 ? r : r % 6;
    if (draw() % 5 == 0) expected.push_back(held[p % 3] + 12 * static_cast<int32_t>(p / 3));
  }
  EXPECT_EQ(NoteOns(), expected);
  EXPECT_GT(expected.size(), 4u);
  EXPECT_LT(expected.size(), 30u);
}

TEST_F(ZArpTest, EmptyVelocityAndLengthColumnsGiveSilentOneSampleNotes) {
  for (int32_t c = 0; c < ZArpBank::kColumns; ++c) {
    bank().Cell(ZArpBank::kVelocities, 0, c) = 0;
    bank().Cell(ZArpBank::kLengths, 0, c) = 0;
  }
  Press({60});
  plugin_->Run(kArpStep);
  const ArpStream expected = {{0, 60, true}, {1, 60, false}};
  EXPECT_EQ(plugin_->sent, expected);
  EXPECT_EQ(plugin_->velocities[0], 0);
}

TEST_F(ZArpTest, ShuffleDelaysOddStepsAndRestartsOnEvenOnes) {
  arp().Shuffle.GetValue().Set(1.0);
  Press({60});
  plugin_->Run(4 * kArpStep);
  // Offsets are truncated, so a third of a step may land one sample early.
  const std::vector<int64_t> offsets = {0, 1600, 2400, 4000};
  const std::vector<int64_t> played = NoteOnOffsets();
  ASSERT_EQ(played.size(), offsets.size());
  for (size_t i = 0; i < offsets.size(); ++i) EXPECT_NEAR(played[i], offsets[i], 1) << i;
  // A note arriving before an odd step waits for the next even one to restart.
  plugin_->sent.clear();
  EXPECT_EQ(arp().GetStepIndex(), 4);
  plugin_->Run(kArpStep);  // plays step 0 at 4800
  Press({64});
  plugin_->Run(3 * kArpStep);
  // step 1 (6400) goes on from the old sequence; step 2 (7200) restarts at 60.
  EXPECT_EQ(NoteOns(), (std::vector<int32_t>{60, 64, 60, 64}));
}

TEST_F(ZArpTest, HoldTogglesOnNoteOnsAndIgnoresNoteOffs) {
  arp().Hold.SetOn(true);
  Press({60});
  Press({60}, false);
  EXPECT_EQ(arp().GetHeldCount(60), 1);
  Press({60});
  EXPECT_EQ(arp().GetHeldCount(60), 0);
  arp().Hold.SetOn(false);
  Press({62});
  Press({62});
  Press({62}, false);
  EXPECT_EQ(arp().GetHeldCount(62), 1);
}

TEST_F(ZArpTest, QueuedNoteOffsAreSentAfterResetAndWhenDisabled) {
  // Notes of four steps: every note-off crosses the block boundary.
  arp().NoteLength8 = true;
  Press({60});
  plugin_->Run(600);
  ASSERT_EQ(arp().GetQueuedNoteOffs(), 1);
  arp().Reset();
  plugin_->Run(600);
  EXPECT_EQ(plugin_->sent.back(), ArpNote(600, 60, false));

  Press({62});
  plugin_->Run(1200);
  ASSERT_EQ(arp().GetQueuedNoteOffs(), 1);
  arp().Enabled.SetOn(false);
  plugin_->Run(600);
  EXPECT_EQ(arp().GetQueuedNoteOffs(), 0);
  EXPECT_EQ(plugin_->sent.back(), ArpNote(2400, 62, false));
}

TEST_F(ZArpTest, SwitchingEnabledResetsTheOwnersMIDIOnlyOnAChange) {
  arp().Enabled.SetOn(false);
  const int32_t before = plugin_->resets;
  arp().Enabled.SetNormalized(1.0);
  arp().Enabled.SetNormalized(1.0);
  arp().Enabled.SetNormalized(0.0);
  EXPECT_EQ(plugin_->resets - before, 2);
}

// A processor attached to the owner that refuses one note, as a failing lock would.
class ZArpFailingChild : public ZMIDIProcessorBase {
 public:
  void ProcessNotePerform(ZMIDINoteEvent*, bool) override {
    if (++calls == failAt) throw ZException({}, ZString("Could not acquire lock."), 0);
  }
  int32_t calls = 0;
  int32_t failAt = 2;
};

TEST_F(ZArpTest, AStepCutShortResumesWithoutRepeatingItsNotes) {
  ZArpFailingChild child;
  static_cast<ZMIDIProcessorBase&>(*plugin_).AttachChild(&child);
  OnlyRow(ZArpBank::kChordRow);
  Press({60, 64, 67});
  plugin_->Run(kArpStep / 2);
  EXPECT_EQ(NoteOns(), (std::vector<int32_t>{60}));
  plugin_->Run(kArpStep / 2, 3);
  EXPECT_EQ(NoteOns(), (std::vector<int32_t>{60, 64, 67, 60, 64, 67}));
  static_cast<ZMIDIProcessorBase&>(*plugin_).DetachChild(&child);
}

// --- Settings element ---

TEST_F(ZArpTest, AFreshArpeggiatorStoresOnlyItsRate) {
  arp().Tempo.GetValue().Set(10.0);
  arp().Enabled.SetOn(false);
  ZXMLItem item(ZString("Arp"));
  arp().Store(Storing(item), true);
  ASSERT_EQ(item.Attributes().Count(), 1);
  EXPECT_TRUE(Has(item, "Rate"));
  EXPECT_EQ(item.GetAttribute().GetInt(), 2);
  EXPECT_EQ(item.SubItemCount(), 0);
}

TEST_F(ZArpTest, LoadingClampsRangesAndRestoresDefaults) {
  arp().UseBank(5);
  arp().Monophonic = true;
  arp().IgnoreVelocity = false;
  ZXMLItem empty(ZString("Arp"));
  arp().Store(LoadingPlain(empty), true);
  EXPECT_EQ(arp().Rate.GetValue().GetIndex(), 4);
  EXPECT_TRUE(arp().IgnoreVelocity);
  EXPECT_TRUE(arp().AutoReset);
  EXPECT_FALSE(arp().Monophonic);
  EXPECT_EQ(arp().FindBank(5), nullptr);
  EXPECT_EQ(arp().Tempo.GetValue().Get(), 10.0);

  const struct {
    const char* key;
    ZVariant value;
    double expected;
  } cases[] = {
      {"Rate", ZVariant(int32_t{12}), 9},
      {"Rate", ZVariant(int32_t{-3}), 0},
      {"Tempo", ZVariant(3500.0), 3200},
      {"Shuffle", ZVariant(5.0), 2},
      {"Steps", ZVariant(int32_t{0}), 1},
      {"Octaves", ZVariant(int32_t{9}), 5},
      {"SequenceLength", ZVariant(int32_t{-4}), 1},
      {"Channel", ZVariant(int32_t{40}), 16},
      {"Bank", ZVariant(int32_t{99}), 64},
  };
  for (const auto& c : cases) {
    ZXMLItem item(ZString("Arp"));
    item.SetAttribute(ZXMLKey(c.key), c.value);
    arp().Store(LoadingPlain(item), true);
    const std::string key = c.key;
    const double loaded = key == "Rate"             ? arp().Rate.GetValue().GetIndex()
                          : key == "Tempo"          ? arp().Tempo.GetValue().Get()
                          : key == "Shuffle"        ? arp().Shuffle.GetValue().Get()
                          : key == "Steps"          ? arp().Steps.GetValue().Get()
                          : key == "Octaves"        ? arp().Octaves.GetValue().Get()
                          : key == "SequenceLength" ? arp().SequenceLength.GetValue().Get()
                          : key == "Channel"        ? arp().Channel.GetValue().Get()
                                                    : arp().Bank.GetValue().Get();
    EXPECT_EQ(loaded, c.expected) << c.key;
  }
}

TEST_F(ZArpTest, MatricesAndBanksRoundTrip) {
  // A short note matrix fills the rows it covers; a short octave matrix is refused.
  ZXMLItem item(ZString("Arp"));
  std::vector<uint8_t> bytes(400, 1);
  item.AddSubItem(ZString("Matrix"))->SetValueBytes(bytes.data(), 400, false);
  item.AddSubItem(ZString("OctaveMatrix"))->SetValueBytes(bytes.data(), 100, false);
  item.AddSubItem(ZString("Bank7"));
  arp().Store(LoadingPlain(item), true);
  EXPECT_TRUE(bank().IsOn(ZArpBank::kNotes, 11, 31));
  EXPECT_TRUE(bank().IsOn(ZArpBank::kNotes, 12, 15));
  EXPECT_FALSE(bank().IsOn(ZArpBank::kNotes, 12, 16));
  EXPECT_FALSE(bank().IsOn(ZArpBank::kNotes, ZArpBank::kUpRow, 0));
  EXPECT_TRUE(bank().IsDefault(ZArpBank::kOctaves));
  ASSERT_NE(arp().FindBank(7), nullptr);
  EXPECT_TRUE(arp().FindBank(7)->IsDefault(ZArpBank::kNotes));

  // An empty octave column is stored with its unshifted row, in the live bank too.
  bank().Cell(ZArpBank::kOctaves, ZArpBank::kNoShiftRow, 3) = 0;
  bank().Cell(ZArpBank::kOctaves, 0, 4) = 1;
  ZXMLItem stored(ZString("Arp"));
  arp().Store(Storing(stored), true);
  EXPECT_TRUE(bank().IsOn(ZArpBank::kOctaves, ZArpBank::kNoShiftRow, 3));
  ASSERT_NE(stored.FindSubItem(ZString("Bank7")), nullptr);
  EXPECT_EQ(stored.FindSubItem(ZString("Bank7"))->SubItemCount(), 0);

  ZArpTestPlugin other;
  ZArp& loaded = other.Arp();
  loaded.Store(LoadingPlain(stored), true);
  for (int32_t m = 0; m < ZArpBank::kMatrixCount; ++m)
    for (int32_t r = 0; r < ZArpBank::RowCount(m); ++r)
      for (int32_t c = 0; c < ZArpBank::kColumns; ++c)
        EXPECT_EQ(loaded.UseBank(1).IsOn(m, r, c), bank().IsOn(m, r, c));
  EXPECT_NE(loaded.FindBank(7), nullptr);
  EXPECT_EQ(loaded.FindBank(2), nullptr);
}

}  // namespace
