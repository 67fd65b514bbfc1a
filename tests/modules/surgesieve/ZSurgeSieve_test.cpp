#include "modules/surgesieve/ZSurgeSieve.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZGlobalEventLock.h"
#include "io/ZXMLItem.h"
#include "plugin/midi/ZMIDINoteEvent.h"
#include "tests/core/ZTempFolder.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/modules/surgesieve/ZSurgeSieveTestUnit.h"

namespace {

using sievetest::SieveFindByKey;
using sievetest::SieveSet;
using sievetest::SieveUnit;

TEST(SurgeSieveModule, AFreshInstanceCompilesItsDefaultAlgorithm) {
  moduletest::ModuleRack rack("SurgeSieve", &ZSurgeSieve::Create, 512, 2);
  auto& sieve = static_cast<ZSurgeSieve&>(*rack.module);
  EXPECT_EQ(sieve.GetHostName().ToUtf8(), "ZSurgeSieve");
  EXPECT_EQ(sieve.GetCategory().ToUtf8(), "Filter");
  EXPECT_NEAR(std::exp(sieve.Frequency.GetProcessing()), 1000.0, 1e-6);
  EXPECT_EQ(sieve.Algorithm.GetText().ToUtf8(), "lowpassfast");
  EXPECT_EQ(sieve.Algorithm.GetValueText().ToUtf8(), "lowpassfast");
  EXPECT_NE(sieve.GetProgram(), nullptr);
  EXPECT_EQ(sieve.GetStatusText().ToUtf8(), "");
  EXPECT_EQ(sieve.GetStatusMarkup().ToUtf8(), "Status: <cgreen>Ok");
  EXPECT_EQ(sieve.Quality.GetValue().GetIndex(), 2);
  EXPECT_EQ(sieve.GetUpdateInterval(), 16);
  EXPECT_EQ(sieve.Complexity.GetValue().Get(), 1);
  EXPECT_DOUBLE_EQ(sieve.Q.GetProcessing(), 0.3);
  EXPECT_DOUBLE_EQ(sieve.Drive.GetProcessing(), 0.25);
  EXPECT_DOUBLE_EQ(sieve.DryWet.GetProcessing(), 1.0);
  EXPECT_TRUE(sieve.CollapsedAnalyzerPanel);
  EXPECT_EQ(sieve.GetInputBusCount(), 2);
  EXPECT_TRUE(sieve.LFOs[0].IsActive());
  EXPECT_FALSE(sieve.LFOs[1].IsActive());
  EXPECT_TRUE(sieve.Followers[0].IsActive());
  EXPECT_FALSE(sieve.Followers[1].IsActive());
  for (const auto& lfo : sieve.LFOs) {
    EXPECT_TRUE(lfo.Sync.Enable.IsOn());
    EXPECT_EQ(lfo.Sync.Enable.GetDisplayName().ToUtf8(), "LFO");
    EXPECT_DOUBLE_EQ(lfo.Sync.Phase.GetValue().Get(), 0.0);
    for (const float depth : lfo.GetDepths()) EXPECT_EQ(depth, 0.0f);
  }
}

// Key, whether the host sees it, standalone, embedded.
struct SieveKeyRow {
  const char* key;
  bool host;
  bool standalone;
  bool embedded;
};

TEST(SurgeSieveModule, EachContextRegistersItsOwnParameters) {
  static const SieveKeyRow rows[] = {
      {"GainIn", true, true, true},         {"Saturation", true, true, true},
      {"GainOut", true, true, true},        {"depth", true, true, true},
      {"FilterTab", false, true, false},    {"FilterEnable", false, true, true},
      {"F", true, true, true},              {"Q", true, true, true},
      {"Character", true, true, true},      {"Drive", true, true, true},
      {"PitchMode", true, false, true},     {"PitchTracking", true, false, true},
      {"AlgorithmPanel", false, true, true}, {"Quality", true, true, false},
      {"Complexity", true, true, true},     {"Algorithm", false, true, true},
      {"FollowMIDIOffset", true, true, true}, {"LF1", true, true, false},
      {"LD2", true, true, false},           {"FF1", true, true, false},
      {"FD2", true, true, false},           {"LTab1", false, true, false},
      {"LEnable2", true, true, false},      {"LRate1", true, true, false},
      {"LWidth2", true, true, false},       {"LFO1sync", true, true, false},
      {"LFO2syncphase", true, true, false}, {"FTab2", false, true, false},
      {"FEnable1", true, true, false},      {"FReleaseMode2", true, true, false},
      {"FRMSLength1", true, true, false},   {"FBPMin1", true, true, false},
      {"FBPMax2", true, true, false},       {"FBPQ1", true, true, false},
      {"FSideChain2", true, true, false},
  };
  for (const bool embedded : {false, true}) {
    SieveUnit unit(embedded);
    for (const SieveKeyRow& row : rows) {
      SCOPED_TRACE(std::string(row.key) + (embedded ? " embedded" : " standalone"));
      ZParameter* parameter = SieveFindByKey(unit.module, row.key);
      ASSERT_EQ(parameter != nullptr, embedded ? row.embedded : row.standalone);
      if (parameter == nullptr) continue;
      const bool unlisted = (parameter->GetFlagsA() & ZAudioPluginBase::kUnlistedBit) != 0;
      EXPECT_EQ(!unlisted, row.host);
    }
  }
}

TEST(SurgeSieveModule, DepthsAreNamedAfterTheirSectionAndLinkAndSideChainKeepTheProcessing) {
  SieveUnit unit(false);
  ZParameter* depth = SieveFindByKey(unit.module, "LF1");
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->GetDisplayName().ToUtf8(), "LFO 1 - Depth Frequency");
  EXPECT_EQ(depth->GetSecondName().ToUtf8(), "Depth Frequency");
  EXPECT_EQ(SieveFindByKey(unit.module, "FQ2")->GetDisplayName().ToUtf8(), "Follower 2 - Depth Q");
  const auto resets = [&](const char* key) {
    return (SieveFindByKey(unit.module, key)->GetFlagsA() & ZParameterBase::kResetOnChange) != 0;
  };
  for (const char* key : {"Saturation", "depth", "LF1", "Quality", "FLink1", "FSideChain2"})
    EXPECT_FALSE(resets(key)) << key;
  for (const char* key : {"FAttack1", "FRelease2", "LEnable1", "LWidth2", "FEnable2"})
    EXPECT_TRUE(resets(key)) << key;
  EXPECT_EQ(unit.module.FollowMIDIOffset.GetValue().GetMin(), -84.0);
  EXPECT_EQ(unit.module.FollowMIDIOffset.GetValue().GetMax(), 84.0);
}

TEST(SurgeSieveModule, AnEmbeddedChildHasOctavesAndNoSections) {
  SieveUnit unit(true);
  ZSurgeSieve& sieve = unit.module;
  EXPECT_FALSE(sieve.CollapsedAnalyzerPanel);
  EXPECT_EQ(sieve.GetInputBusCount(), 1);
  EXPECT_DOUBLE_EQ(sieve.OctaveFrequency.GetValue().Get(), 0.0);
  EXPECT_EQ(SieveFindByKey(sieve, "F"), &sieve.OctaveFrequency);
  SieveSet(sieve.OctaveFrequency, 1.0);
  EXPECT_EQ(sieve.OctaveFrequency.GetValueText().ToUtf8(), "+1.00 oct");
  EXPECT_NE(sieve.GetProgram(), nullptr);
  // Its own record is not prepared: the container's records are.
  EXPECT_EQ(sieve.GetOwnState().programState, nullptr);
}

TEST(SurgeSieveRebuild, ATextThatDoesNotCompileLeavesNoProgramAndItsMessage) {
  SieveUnit unit(false);
  ZSurgeSieve& sieve = unit.module;
  const int32_t revision = sieve.GetProgramRevision();
  sieve.Algorithm.SetText(ZString("lowpass<b>"));
  EXPECT_EQ(sieve.GetProgram(), nullptr);
  EXPECT_EQ(sieve.GetProgramRevision(), revision + 1);
  const std::string status = sieve.GetStatusText().ToUtf8();
  ASSERT_FALSE(status.empty());
  // The typed text reaches the status line as text, never as markup.
  const std::string markup = sieve.GetStatusMarkup().ToUtf8();
  EXPECT_EQ(markup.rfind("Status: <cred>", 0), 0u) << markup;
  EXPECT_EQ(markup.find("<b>"), std::string::npos) << markup;
  EXPECT_NE(markup.find("&lt;b&gt;"), std::string::npos) << markup;

  sieve.Algorithm.SetText(ZString("highpassfast"));
  EXPECT_NE(sieve.GetProgram(), nullptr);
  EXPECT_EQ(sieve.GetStatusMarkup().ToUtf8(), "Status: <cgreen>Ok");
  EXPECT_EQ(sieve.GetProgramRevision(), revision + 2);
}

TEST(SurgeSieveRebuild, ComplexityRecompilesTheSameTextThroughItsPostedChange) {
  SieveUnit unit(false);
  ZSurgeSieve& sieve = unit.module;
  sieve.Algorithm.SetText(ZString("#lp"));
  ASSERT_NE(sieve.GetProgram(), nullptr);
  const int32_t revision = sieve.GetProgramRevision();
  moduletest::SetKnob(sieve.Complexity, sieve.Complexity.GetValue().ValueToNormalized(10.0));
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(sieve.GetProgramRevision(), revision + 1);
  EXPECT_NE(sieve.GetProgram(), nullptr);
  EXPECT_EQ(sieve.GetOwnState().revision, sieve.GetProgramRevision());
}

// A lock that is not re-entrant: a second exclusive hold is refused (a waiting lock of this
// kind would hang there).
class SieveStrictLock final : public ZLockable {
 public:
  bool Lock(bool /*wait*/, bool exclusive, bool /*spin*/) override {
    if (exclusive && held_) return false;
    held_ = held_ || exclusive;
    return true;
  }
  void Unlock(bool exclusive) override {
    if (exclusive) held_ = false;
  }

 private:
  bool held_ = false;
};

TEST(SurgeSieveRebuild, ASetUpRebuildsUnderTheLocksItAlreadyHolds) {
  SieveUnit unit(false);
  ZSurgeSieve& sieve = unit.module;
  sieve.ReplaceLocks(ZPluginObject::MakeLock<SieveStrictLock>(),
                     ZPluginObject::MakeLock<SieveStrictLock>());
  const int32_t revision = sieve.GetProgramRevision();
  sieve.Setup();
  EXPECT_EQ(sieve.GetProgramRevision(), revision + 1);
  EXPECT_EQ(sieve.GetOwnState().revision, revision + 1);
  // A new text takes each lock once, in order.
  sieve.Algorithm.SetText(ZString("bp"));
  EXPECT_EQ(sieve.GetProgramRevision(), revision + 2);
  EXPECT_NE(sieve.GetProgram(), nullptr);
}

// MIDI follow: (note, channel, velocity, held) -> expected Hz or 0 for no change.
struct SieveNoteCase {
  int note;
  int channel;
  double velocity;
  int held;
  double hertz;
};

TEST(SurgeSieveMIDIFollow, QualifyingNotesSetTheFrequency) {
  SieveUnit unit(false);
  ZSurgeSieve& sieve = unit.module;
  sieve.FollowMIDI.Enabled = true;
  sieve.FollowMIDI.Channel = 1;
  sieve.FollowMIDI.NoteOnOnlyFirst = true;
  sieve.FollowMIDI.MaxVelocity = 1.0;
  static const SieveNoteCase cases[] = {
      {69, 0, 0.5, 1, 440.0},  {81, 0, 1.0, 1, 880.0},  // velocity at the maximum is taken
      {57, 1, 0.5, 1, 0.0},                              // another channel
      {45, 0, 0.5, 2, 0.0},                              // a second held note
      {127, 0, 0.5, 1, 12543.853951415975},
  };
  for (const SieveNoteCase& c : cases) {
    const double before = std::exp(sieve.Frequency.GetValue().Get());
    ZMIDINoteEvent event;
    event.Note = static_cast<int8_t>(c.note);
    event.Channel = static_cast<int8_t>(c.channel);
    event.Velocity = c.velocity;
    event.Kind = ZMIDINoteEvent::kNoteOn;
    event.ChannelCount = c.held;
    sieve.ProcessNote(&event);
    const double after = std::exp(sieve.Frequency.GetValue().Get());
    EXPECT_NEAR(after, c.hertz > 0.0 ? c.hertz : before, 1e-6) << c.note;
  }
  // The offset moves the note; beyond 20 kHz the frequency is clamped. The processing sees it.
  for (const auto& [offset, hertz] : {std::pair{12.0, 880.0}, std::pair{84.0, 20000.0}}) {
    SieveSet(sieve.FollowMIDIOffset, offset);
    ZMIDINoteEvent event;
    event.Note = 69;
    event.Velocity = 0.5;
    event.Kind = ZMIDINoteEvent::kNoteOn;
    sieve.ProcessNote(&event);
    EXPECT_NEAR(std::exp(sieve.Frequency.GetProcessing()), hertz, 1e-6) << offset;
  }
}

// A note that finds the global event lock held by another thread moves the sound at once and
// leaves the value to the update pass, without waiting.
TEST(SurgeSieveMIDIFollowThreads, ANoteNeverWaitsForTheGlobalEventLock) {
  SieveUnit unit(false);
  ZSurgeSieve& sieve = unit.module;
  sieve.FollowMIDI.Enabled = true;
  const double before = sieve.Frequency.GetValue().Get();
  SetGlobalEventLockEnabled(true);
  std::atomic<bool> locked{false};
  std::atomic<bool> release{false};
  std::atomic<bool> gaveUp{false};
  std::thread holder([&] {
    ZCriticalSection& events = GlobalEventCriticalSection();
    events.Lock(true, true, false);
    locked.store(true);
    // A note that waits would hang the test: the holder gives up and says so.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!release.load() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    gaveUp.store(!release.load());
    events.Unlock(true);
  });
  while (!locked.load()) std::this_thread::yield();
  ZMIDINoteEvent event;
  event.Note = 69;
  event.Velocity = 0.5;
  event.Kind = ZMIDINoteEvent::kNoteOn;
  sieve.ProcessNote(&event);
  release.store(true);
  holder.join();
  EXPECT_FALSE(gaveUp.load());
  EXPECT_NEAR(std::exp(sieve.Frequency.GetProcessing()), 440.0, 1e-6);
  EXPECT_EQ(sieve.Frequency.GetValue().Get(), before);
  sieve.ProcessUpdate();
  EXPECT_NEAR(std::exp(sieve.Frequency.GetValue().Get()), 440.0, 1e-6);
  SetGlobalEventLockEnabled(false);
}

TEST(SurgeSieveStore, ANewInstanceStoresNoFollowSettingsAndRoundTrips) {
  moduletest::ModuleRack rack("SurgeSieve", &ZSurgeSieve::Create, 512, 2);
  auto& sieve = static_cast<ZSurgeSieve&>(*rack.module);
  const std::string fresh = rack.StoredState();
  EXPECT_EQ(fresh.find("FollowMIDI"), std::string::npos);
  EXPECT_EQ(fresh.find("CollapsedAnalyzerPanel"), std::string::npos);

  sieve.FollowMIDI.Enabled = true;
  sieve.FollowMIDI.MaxNote = 100;
  sieve.FollowMIDI.MinVelocity = 0.25;
  sieve.CollapsedAnalyzerPanel = false;
  sieve.LFOs[1].MIDIReset.Enabled = true;
  sieve.Algorithm.SetText(ZString("lp;hp"));
  sieve.Analyzer.Source = 0;
  const auto [stored, loaded] = rack.RoundTrip("SurgeSieve", &ZSurgeSieve::Create);
  EXPECT_EQ(stored, loaded) << "the analyser's changed source too";
  EXPECT_NE(stored.find("Analyzer13"), std::string::npos);
  EXPECT_NE(stored.find("FollowMIDI"), std::string::npos);
  EXPECT_NE(stored.find("MIDIReset2"), std::string::npos);
  EXPECT_NE(stored.find("lp;hp"), std::string::npos);
}

TEST(SurgeSieveStore, MissingKeysLoadTheirDefaults) {
  moduletest::ModuleRack rack("SurgeSieve", &ZSurgeSieve::Create, 512, 2);
  auto& sieve = static_cast<ZSurgeSieve&>(*rack.module);
  sieve.FollowMIDI.MaxNote = 60;
  sieve.CollapsedAnalyzerPanel = false;
  ZXMLItem item(ZString("Module"));
  ZXMLItem* follow = item.GetOrAddSubItem(ZString("FollowMIDI"));
  follow->SetAttribute(ZXMLKey(ZString("Enabled")), ZVariant(true));
  storetest::LoadFrom(sieve, item);
  EXPECT_TRUE(sieve.FollowMIDI.Enabled);
  EXPECT_EQ(sieve.FollowMIDI.MaxNote, 127);
  EXPECT_TRUE(sieve.CollapsedAnalyzerPanel);
}

TEST(SurgeSieveStore, ALoadLeavesEmptyItemsInTheDocumentItReads) {
  moduletest::ModuleRack rack("SurgeSieve", &ZSurgeSieve::Create, 512, 2);
  ZXMLItem item(ZString("Module"));
  for (const char* name : {"FollowMIDI", "Shape1", "MIDIReset1", "MIDIReset2"})
    item.AddSubItem(ZString::FromCString(name));
  const std::string before = storetest::ToText(item);
  storetest::LoadFrom(*rack.module, item);
  EXPECT_EQ(storetest::ToText(item), before);
}

TEST(SurgeSieveSweep, EveryParameterKeepsTheOutputFinite) {
  moduletest::ModuleRack rack("SurgeSieve", &ZSurgeSieve::Create, 512, 2);
  auto& sieve = static_cast<ZSurgeSieve&>(*rack.module);
  // Sources that move the filter, so that the sweep reaches the modulated paths too.
  for (const char* key : {"LF1", "LQ1", "FC1", "FD1"}) moduletest::SetKnob(*SieveFindByKey(sieve, key), 1.0);
  moduletest::SweepParameters(rack);
}

TEST(SurgeSieveLatency, ReportedLatencyIsMeasuredLatency) {
  moduletest::ModuleRack rack("SurgeSieve", &ZSurgeSieve::Create, 512, 2);
  auto& sieve = static_cast<ZSurgeSieve&>(*rack.module);
  sieve.Algorithm.SetText(ZString("highpassfast"));
  moduletest::SetKnob(sieve.Frequency, 0.0);
  EXPECT_EQ(rack.MeasuredLatency(), sieve.GetLatency());
  EXPECT_EQ(sieve.GetLatency(), 0);
}


TEST(SurgeSieveModule, APositionLoadsAnAlgorithmFileAndARefusedOneLeavesTheAlgorithm) {
  SieveUnit unit(false);
  ZSurgeSieve& sieve = unit.module;
  ZTempFolder folder;
  folder.Put("1 low.txt", "lowpassfast");
  folder.Put("2 broken.txt", "lowpassfast(((");
  folder.Put("3 high.txt", "highpassfast");
  sieve.Algorithm.SetupFileList(folder.Path());
  EXPECT_EQ(sieve.Algorithm.NormalizedToText(0.5).ToUtf8(), "2 broken");

  const int32_t revision = sieve.GetProgramRevision();
  sieve.Algorithm.SetNormalized(1.0);
  EXPECT_EQ(sieve.Algorithm.GetText().ToUtf8(), "highpassfast");
  EXPECT_GT(sieve.GetProgramRevision(), revision) << "the chosen algorithm is compiled";
  EXPECT_EQ(sieve.GetStatusText().ToUtf8(), "");

  sieve.Algorithm.SetNormalized(0.5);
  EXPECT_EQ(sieve.Algorithm.GetText().ToUtf8(), "highpassfast");
  EXPECT_EQ(sieve.Algorithm.GetCurrentIndex(), 2);
  const std::string report = sieve.GetSharedSettings().LoadMessages.ToUtf8();
  EXPECT_NE(report.find("2 broken.txt"), std::string::npos) << report;
  EXPECT_EQ(sieve.GetSharedSettings().LoadMessagesTitle.ToUtf8(), "Algorithm");

  sieve.Algorithm.SetNormalized(0.0);
  EXPECT_EQ(sieve.Algorithm.GetText().ToUtf8(), "lowpassfast");

  // An empty folder offers nothing and changes nothing.
  ZTempFolder empty;
  sieve.Algorithm.SetupFileList(empty.Path());
  EXPECT_EQ(sieve.Algorithm.NormalizedToText(0.3).ToUtf8(), "Undefined");
  EXPECT_FALSE(sieve.Algorithm.SetNormalized(0.3));
  EXPECT_EQ(sieve.Algorithm.GetText().ToUtf8(), "lowpassfast");
}

}  // namespace
