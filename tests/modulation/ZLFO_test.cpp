#include "modulation/ZLFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZSharedRandom.h"
#include "tests/core/ZRealtimeWatchdog.h"
#include "tests/modulation/ZLFOFixtures.h"
#include "tests/ZTestPaths.h"
#include "io/ZXMLItem.h"
#include "plugin/midi/ZMIDINoteEvent.h"
#include "plugin/audioplugin/ZPluginConfiguration.h"
#include "plugin/base/ZHostParameterEntry.h"

namespace {

using HostRows = std::vector<std::pair<std::string, int32_t>>;

// The rows of one section of the snapshot file.
HostRows LFOSnapshot(const std::string& section) {
  std::ifstream in(std::string(kTestData) + "/modulators/lfo-host-parameters.txt");
  HostRows rows;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inside = line == "[" + section + "]";
      continue;
    }
    if (!inside) continue;
    const size_t tab = line.find('\t');
    rows.emplace_back(line.substr(0, tab), std::stoi(line.substr(tab + 1)));
  }
  return rows;
}

HostRows LFOHostRows(ZLFOTestPlugin& plugin, const char* prefix) {
  HostRows rows;
  const std::string start(prefix);
  for (int32_t i = 0; i < plugin.GetParameterEntryCount(); ++i) {
    const ZAudioPluginBase::Parameter& entry = plugin.GetParameterEntry(i);
    const std::string name(entry.GetHostName());
    if (name.rfind(start, 0) == 0) rows.emplace_back(name, entry.GetParameter()->GetVersion());
  }
  return rows;
}

TEST_F(ZLFOTest, SetsAreNumberedAndVersionedFromTheFirstVersionedIndex) {
  ZLFOTestPlugin plugin(4, true);
  plugin.HighIdLFOIndex = 2;
  plugin.Initialize();
  ASSERT_EQ(plugin.LFOList.size(), 4u);
  const int32_t versions[] = {0, 0, 90000, 90000};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(plugin.Set(i).Index, i);
    EXPECT_EQ(plugin.Set(i).ParameterVersion, versions[i]);
    EXPECT_EQ(plugin.Set(i).ShapeGenerator.VersionFloor, i < 2 ? 5 : 90000);
  }
  EXPECT_EQ(plugin.GetChildCount(), 4);
  // A versioned set lifts what it registers itself; the sync Count keeps its fixed version and
  // the envelope's ADSR parameters the version of their own parameter set.
  const std::set<std::string> adsr = {
      "Delay", "Attack", "Hold", "Decay", "Release", "Tremolo fade-in", "Sustain", "Smoothing",
      "Hold level", "Tremolo", "Attack shape", "Decay shape", "Release shape", "Tremolo rate"};
  const std::string envelope = "Modulators - Mod 3 - Envelope - ";
  for (const auto& [name, version] : LFOHostRows(plugin, "Modulators - Mod 3 - ")) {
    if (name.rfind(envelope, 0) == 0 && adsr.count(name.substr(envelope.size())) != 0)
      EXPECT_EQ(version, 0) << name;
    else if (name == "Modulators - Mod 3 - MIDI reset parameter") EXPECT_EQ(version, 120000);
    else if (name == "Modulators - Mod 3 - Count") EXPECT_EQ(version, 100200);
    else if (name == "Modulators - Mod 3 - Pitch - Pitch detection mode") EXPECT_EQ(version, 160500);
    else EXPECT_GE(version, 90000) << name;
  }
}

TEST_F(ZLFOTest, HostListOfOneSetMatchesTheSnapshotWithAndWithoutInput) {
  for (const bool input : {true, false}) {
    ZLFOTestPlugin plugin(10, input);
    plugin.Initialize();
    const HostRows expected = LFOSnapshot(input ? "input" : "no input");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(LFOHostRows(plugin, "Modulators - Mod 1 - "), expected) << input;
    EXPECT_FALSE(LFOHostRows(plugin, "Modulators - Mod 10 - ").empty());
    // A second registration gives the same order and versions.
    plugin.RebuildHostParameters(false);
    EXPECT_EQ(LFOHostRows(plugin, "Modulators - Mod 1 - "), expected) << input;
  }
}

TEST_F(ZLFOTest, SetUpNamesDefaultsAndTextsFollowTheInputBus) {
  ZLFOTestPlugin with(1, true);
  with.Initialize();
  LFO& set = with.Set(0);
  EXPECT_EQ(set.Envelope.TriggerSource, 1);
  EXPECT_EQ(set.Follower.FollowerMode, 2);
  EXPECT_EQ(set.Follower.Threshold.GetValueText(), ZString("-32.0 dB"));
  EXPECT_EQ(set.Pitch.Threshold.GetValueText(), ZString("-20.0 dB"));
  EXPECT_EQ(set.Follower.BandpassMin.GetValueText(), ZString("Off"));
  EXPECT_EQ(set.Follower.BandpassMax.GetValueText(), ZString("Off"));
  EXPECT_EQ(set.Pitch.FFTSize.GetValueText(), ZString("4096"));
  EXPECT_EQ(set.Pitch.PitchDetectionMode.GetValueText(), ZString("Robust"));
  EXPECT_EQ(set.Pitch.MaxRecognizedFrequency.GetValueText(), ZString("1000 Hz"));
  EXPECT_DOUBLE_EQ(set.Frequency.GetValue().Get(), 1.0);
  EXPECT_EQ(set.MIDIResetParameter.GetFlagsA() & ZParameterBase::kHostFirst, 0);

  ZLFOTestPlugin without(1, false);
  without.Initialize();
  LFO& bare = without.Set(0);
  EXPECT_EQ(bare.Envelope.TriggerSource, 0);
  // Follower and pitch rows keep their constructed state.
  EXPECT_TRUE(bare.Follower.Attack.GetDisplayName().IsEmpty());
  EXPECT_DOUBLE_EQ(bare.Follower.Attack.GetValue().GetMax(), 1.0);
  EXPECT_TRUE(bare.Pitch.Speed.GetDisplayName().IsEmpty());
  EXPECT_EQ(bare.Randomizer.Speed.GetDisplayName(), ZString("Speed"));
}

TEST_F(ZLFOTest, SectionsExistInEveryModeAndMarkersReadTheirParameters) {
  ZLFOTestPlugin plugin(1, true);
  plugin.Initialize();
  LFO& set = plugin.Set(0);
  const ZParameter* attack = &set.Follower.Attack;
  for (int32_t mode = 0; mode < 5; ++mode) {
    set.Mode = mode;
    EXPECT_EQ(&set.Follower.Attack, attack);
  }
  EXPECT_EQ(set.Pitch.Detector, nullptr);
  EXPECT_EQ(set.Envelope.ThresholdOnMarker.GetName(), ZString("On"));
  EXPECT_DOUBLE_EQ(set.Envelope.ThresholdOnMarker.GetPosition(), 0.5);  // -40 dB
  set.Envelope.ThresholdOn.SetNormalized(set.Envelope.ThresholdOn.GetValue().ValueToNormalized(-60));
  EXPECT_DOUBLE_EQ(set.Envelope.ThresholdOnMarker.GetPosition(), 0.25);
  EXPECT_DOUBLE_EQ(set.Follower.LevelMaxMarker.GetPosition(), 1.0);
}

TEST_F(ZLFOTest, RetriggerMovesThePhaseOnlyWhileEnabled) {
  ZLFOTestPlugin plugin(1, true);
  plugin.Initialize();
  LFO& set = plugin.Set(0);
  set.ZMIDIRetrigger::Phase = 0.25;
  set.Phase = 0.6;
  set.Trigger();
  EXPECT_DOUBLE_EQ(set.Phase, 0.6);
  set.Enabled.SetNormalized(1.0);
  set.Trigger();
  EXPECT_DOUBLE_EQ(set.Phase, 0.25);
}

TEST_F(ZLFOTest, DetectorListenersOnlyMarkTheSetDirty) {
  ZLFOTestPlugin plugin(1, true);
  plugin.Initialize();
  LFO& set = plugin.Set(0);
  EXPECT_FALSE(set.FollowerDetectorDirty);
  set.Follower.Attack.Changed(0.2);
  set.Follower.Attack.Changed(0.3);
  EXPECT_TRUE(set.FollowerDetectorDirty);
  EXPECT_FALSE(set.EnvelopeDetectorDirty);
  set.Envelope.RMSLength.Changed(0.5);
  EXPECT_TRUE(set.EnvelopeDetectorDirty);
}


TEST_F(ZLFOTest, ResetDeletesLinksUnderTheLockAndAttachesEnabledOnce) {
  ZLFOTestPlugin plugin(2, true);
  plugin.Initialize();
  LFO& set = plugin.Set(0);
  LFOAddLink(set, plugin, &plugin.Set(1).Frequency);
  const int32_t listeners = set.Enabled.OnChange.ListenerCount();
  for (int32_t i = 0; i < 3; ++i) set.SetupParameters();
  EXPECT_EQ(set.GetLinks().Count(), 0);
  EXPECT_EQ(set.Enabled.OnChange.ListenerCount(), listeners);
  EXPECT_FALSE(plugin.IsParameterModulated(&plugin.Set(1).Frequency));
}

TEST_F(ZLFOTest, RestoreWhenDisabledPutsTargetsBack) {
  ZLFOTestPlugin plugin(2, true);
  plugin.Initialize();
  LFO& set = plugin.Set(0);
  ZParameter& target = plugin.Set(1).Frequency;
  LFOAddLink(set, plugin, &target);
  auto broken = std::make_unique<ZParameterLink>(&plugin);
  broken->SetTargetIndex(100000);
  set.GetLinks().Push(std::move(broken));
  set.RestoreWhenDisabled = true;
  target.SetNormalized(0.3);
  set.Enabled.SetNormalized(1.0);
  set.Enabled.Changed(1.0);
  target.SetNormalized(0.9);
  set.Enabled.SetNormalized(0.0);
  set.Enabled.Changed(0.0);
  EXPECT_NEAR(target.GetNormalized(), 0.3, 1e-12);
  // The same value again does nothing.
  target.SetNormalized(0.9);
  set.Enabled.Changed(0.0);
  EXPECT_NEAR(target.GetNormalized(), 0.9, 1e-12);
}

TEST_F(ZLFOTest, PresetLoadReplacesOnlyTheLinks) {
  ZLFOTestPlugin plugin(2, true);
  plugin.Initialize();
  LFO& set = plugin.Set(0);
  LFOAddLink(set, plugin, &plugin.Set(1).Frequency);
  set.Frequency.SetNormalized(0.5);
  ZXMLItem node(ZString("Preset"));
  EXPECT_TRUE(set.LoadPreset(node));
  EXPECT_EQ(set.GetLinks().Count(), 0);
  EXPECT_DOUBLE_EQ(set.Frequency.GetNormalized(), 0.5);
}

TEST_F(ZLFOTest, OptionalRangeParametersAppearAndGoWithTheirUse) {
  ZLFOTestPlugin plugin(1, true);
  plugin.Initialize();
  LFO& set = plugin.Set(0);
  const int32_t base = plugin.GetParameterEntryCount();
  set.SetRangeParametersEnabled(true);
  // No block yet: prune keeps the flag.
  set.PruneOptionalParameters();
  EXPECT_TRUE(set.IsRangeParametersEnabled());
  plugin.RebuildHostParameters(false);
  ASSERT_EQ(plugin.GetParameterEntryCount(), base + 24);
  const HostRows rows = LFOHostRows(plugin, "Modulators - Mod 1 - Parameter ");
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows[0], std::make_pair(std::string("Modulators - Mod 1 - Parameter 1 Value"), 0));
  EXPECT_EQ(rows[1].second, 3);
  EXPECT_EQ(rows[3].second, 71);

  // Only record 8's Range is linked: the flag stays.
  plugin.modulated.insert(&set.GetSlotProxies(7)->proxies[2]);
  set.PruneOptionalParameters();
  EXPECT_TRUE(set.IsRangeParametersEnabled());
  plugin.modulated.clear();
  set.PruneOptionalParameters();
  EXPECT_FALSE(set.IsRangeParametersEnabled());
  EXPECT_TRUE(set.UpdateOptionalParameters());
  plugin.RebuildHostParameters(false);
  EXPECT_EQ(plugin.GetParameterEntryCount(), base);
}

TEST_F(ZLFOTest, TheACMOptionKeepsTheRangeParameters) {
  ZPluginOptions& options = ZPluginOptions::Global();
  const ZPluginOptions saved = options;
  options.ACM = 1;
  {
    ZLFOTestPlugin plugin(1, true);
    plugin.Initialize();
    LFO& set = plugin.Set(0);
    EXPECT_NE(set.GetSlotProxies(0), nullptr);
    set.SetRangeParametersEnabled(true);
    set.PruneOptionalParameters();
    EXPECT_FALSE(set.IsRangeParametersEnabled());
    set.UpdateOptionalParameters();
    EXPECT_NE(set.GetSlotProxies(0), nullptr);
  }
  options = saved;
}

}  // namespace

namespace {

TEST(ZLFORanges, EveryRangeModeMapsTheModulationOntoTheTarget) {
  const struct {
    int32_t mode;
    double x, v, d, h, t;
  } cases[] = {
      {0, 1.0, 0.9, 1.0, 0.0, 1.0},   {0, -1.0, 0.9, 1.0, 0.0, 0.8},  // swing shrinks to 0.1
      {1, 1.0, 0.9, 1.0, 0.0, 1.0},   {1, -1.0, 0.9, 1.0, 0.0, 0.0},  // centre moves to 0.5
      {2, 1.0, 0.8, 0.5, 0.0, 1.0},   {2, -1.0, 0.8, 0.5, 0.0, 0.8},
      {3, 1.0, 0.3, 0.5, 0.0, 0.0},   {3, -1.0, 0.3, 0.5, 0.0, 0.3},
      {4, 1.0, 0.2, 0.0, 0.6, 0.6},   {4, -1.0, 0.2, 0.0, 0.6, 0.2},
      {4, 0.0, 0.2, 0.0, 0.6, 0.4},   {7, 1.0, 0.3, 0.5, 0.9, 0.3},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(ZParameterLink::MapRange(c.x, c.mode, c.v, c.d, c.h), c.t, 1e-12) << c.mode << " " << c.x;
}


TEST_F(ZLFOProcessTest, ThePhaseAdvancesByTheRateAndEachBlockReadsItsStart) {
  Start(true);
  Link();
  Set().Prepare();
  for (int32_t block = 0; block < 30; ++block) {
    const double expected = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * 0.01 * block);
    Set().ProcessBlock(nullptr, 480, 2);
    EXPECT_NEAR(Set().ShapePosition.load(), 0.01 * block, 1e-9);
    EXPECT_NEAR(Target(), expected, 1e-5) << block;
  }
  // The set-up's empty block writes the value without moving the phase.
  const double phase = Set().Phase;
  Set().ProcessBlock(nullptr, 0, 2);
  EXPECT_DOUBLE_EQ(Set().Phase, phase);
}

TEST_F(ZLFOProcessTest, TheSetsRunOnlyWhileOneIsOnAndDrivesAParameter) {
  Start(true);
  const auto needed = [&] {
    plugin->UpdateModulatorBlockSize(480);
    return plugin->LFOBlocksNeeded;
  };
  const auto switchTo = [&](double on) {
    Set().Enabled.SetNormalized(on);
    Set().Enabled.Changed(on);
  };
  switchTo(1.0);
  EXPECT_FALSE(needed()) << "on without links";
  Link();
  EXPECT_TRUE(needed()) << "a link, without a new set-up";
  EXPECT_TRUE(Set().LoadPreset(ZXMLItem(ZString("Preset"))));
  EXPECT_FALSE(needed()) << "a preset without links";
  Link();
  switchTo(0.0);
  EXPECT_FALSE(needed()) << "linked and off";
  switchTo(1.0);
  EXPECT_TRUE(needed()) << "on again";
  plugin->Setup();
  EXPECT_TRUE(needed()) << "after a set-up";
}

TEST_F(ZLFOProcessTest, SingleShotHoldsTheLastPointOrFallsBackToTheFirst) {
  Start(true);
  Set().ZMIDIRetrigger::Enabled = true;
  Set().SingleShot = true;
  for (const bool reset : {false, true}) {
    Set().SingleShotReset = reset;
    Set().Phase = 1.7;
    Set().ProcessBlock(nullptr, 480, 2);
    EXPECT_DOUBLE_EQ(Set().ShapePosition.load(), reset ? 1.0 : 1.0 - 1.0 / 8192.0);
  }
  // The MIDI reset parameter's rising edge restarts at the reset phase, once.
  Set().ZMIDIRetrigger::Phase = 0.0;
  Set().Phase = 0.4;
  Set().MIDIResetParameter.SetNormalized(1.0);
  Set().ProcessBlock(nullptr, 480, 2);
  EXPECT_NEAR(Set().Phase, 0.01, 1e-12);
  Set().ProcessBlock(nullptr, 480, 2);
  EXPECT_NEAR(Set().Phase, 0.02, 1e-12);
}

TEST_F(ZLFOProcessTest, WithoutInputTheFollowerModesFallBackToNormalForGood) {
  Start(false);
  for (const int32_t mode : {LFO::kFollower, LFO::kPitch}) {
    Set().Mode = mode;
    Set().ProcessBlock(nullptr, 480, 2);
    EXPECT_EQ(Set().Mode.load(), LFO::kNormal);
  }
  Set().Mode = LFO::kRandom;
  Set().ProcessBlock(nullptr, 480, 2);
  EXPECT_EQ(Set().Mode.load(), LFO::kRandom);
}

TEST_F(ZLFOProcessTest, LinksFollowTheirFlagsAndTheFirstLinksRange) {
  Start(true);
  ZParameterLink& first = Link();
  first.SetFullRange(4);
  first.Value().GetValue().Set(0.2);
  first.MaxValue().GetValue().Set(0.6);
  ZParameterLink& second = Link();
  second.SetTargetIndex(first.GetTargetIndex());
  second.SetUseFirstRange(true);
  second.SetFullRange(0);
  second.SetInverted(true);
  first.SetEnabled(false);
  auto lost = std::make_unique<ZParameterLink>(plugin.get());
  lost->SetTargetIndex(-1);
  Set().GetLinks().Push(std::move(lost));
  // x = 1 at a quarter cycle; inverted through the first link's range it is 0.2.
  Set().Phase = 0.25;
  Set().ProcessBlock(nullptr, 0, 2);
  EXPECT_NEAR(Target(), 0.2, 1e-6);
  second.SetInverted(false);
  Set().ProcessBlock(nullptr, 0, 2);
  EXPECT_NEAR(Target(), 0.6, 1e-6);
}

TEST_F(ZLFOProcessTest, ALinksShapeBendsTheModulationBeforeItsRange) {
  Start(true);
  ZParameterLink& link = Link();
  // A falling line: the shape turns the modulation upside down; a quarter of the way along it
  // reads three quarters.
  ZEnvelope falling;
  falling.SetLine(1.0, 0.0);
  ZXMLItem shape(ZString("Shape"));
  falling.Store(ZStoreContext{ZStoreContext::kStoring, &shape}, false);
  link.SetShape(shape);
  const struct {
    double phase;
    bool enabled;
    double target;
  } cases[] = {{0.25, true, 0.0}, {0.75, true, 1.0}, {0.25, false, 1.0}, {0.0, true, 0.5}};
  for (const auto& c : cases) {
    link.SetShapeEnabled(c.enabled);
    Set().Phase = c.phase;
    Set().ProcessBlock(nullptr, 0, 2);
    EXPECT_NEAR(Target(), c.target, 1e-6) << c.phase << " " << c.enabled;
  }
  // An element without points leaves the line straight.
  link.SetShapeEnabled(true);
  link.SetShape(ZXMLItem(ZString("Shape")));
  Set().Phase = 0.25;
  Set().ProcessBlock(nullptr, 0, 2);
  EXPECT_NEAR(Target(), 1.0, 1e-6);
}

TEST_F(ZLFOProcessTest, ABusyLinkLockLeavesTheTargets) {
  Start(true);
  Link();
  EXPECT_TRUE(Set().WriteTargets(1.0));
  EXPECT_NEAR(Target(), 1.0, 1e-9);
  bool written = true;
  const ZLockGuard held(Set().GetLock(), true, true);
  std::thread audio([&] { written = Set().WriteTargets(-1.0); });
  audio.join();
  EXPECT_FALSE(written);
  EXPECT_NEAR(Target(), 1.0, 1e-9);
}

// All notes off and mono mode forget the held notes; the sets keep their settings and links,
// and the block that carries the controller neither allocates nor waits.
TEST_F(ZLFOProcessTest, AllNotesOffAndMonoModeKeepTheSetsSettings) {
  Start(true);
  Link();
  SetNumber(Set().Frequency, 0.37);
  const double frequency = Set().Frequency.GetNormalized();
  for (const uint8_t controller : {uint8_t{123}, uint8_t{126}}) {
    SCOPED_TRACE(controller);
    const uint8_t noteOn[3] = {0x90, 60, 100};
    const uint8_t message[3] = {0xB0, controller, 0};
    plugin->ProcessMIDIEvent(0, noteOn);
    ASSERT_EQ(plugin->GetHeldInAll(), 1);
    ZRealtimeWatchdog watchdog;
    {
      const ZAudioThreadScope block(plugin->GetBlockThread());
      plugin->ProcessMIDIEvent(0, message);
    }
    EXPECT_EQ(watchdog.Total(), 0) << watchdog.Report();
    EXPECT_EQ(plugin->GetHeldInAll(), 0);
    EXPECT_EQ(Set().GetLinks().Count(), 1);
    EXPECT_DOUBLE_EQ(Set().Frequency.GetNormalized(), frequency);
  }
}

TEST_F(ZLFOProcessTest, PrepareResetsTheRunningState) {
  Start(true);
  ZSharedRandom::Seed(12345);
  const uint64_t first = ZSharedRandom::Next(12345);
  const uint64_t second = ZSharedRandom::Next(first);
  Set().Phase = 3.3;
  Set().Envelope.Gate = 2;
  Set().Envelope.Trigger.SetNormalized(1.0);
  Set().FollowerDetectorDirty = true;
  Set().Prepare();
  EXPECT_DOUBLE_EQ(Set().Phase, 1.0);
  EXPECT_EQ(Set().Envelope.Gate, 0);
  EXPECT_TRUE(Set().Envelope.PreviousTrigger);
  EXPECT_FALSE(Set().FollowerDetectorDirty);
  for (const uint64_t point : Set().Randomizer.Points) EXPECT_EQ(point, first >> 16);
  EXPECT_DOUBLE_EQ(Set().Randomizer.HeldValue, static_cast<double>(second >> 16) / 4294967296.0);
}

// The hash of an integer point for a target slot, written out from its definition.
double LFOReferenceHash(uint64_t p, uint64_t slot) {
  const uint64_t h = (p + 256 * slot) * 9191895789242668861ull;
  return static_cast<double>((h ^ (h >> 19) ^ (h >> 37)) % 65536) / 65535.0;
}

class ZLFORandomTest : public ZLFOProcessTest {
 protected:
  void StartRandom(double smoothness, int32_t mode) {
    Start(true);
    Set().Mode = LFO::kRandom;
    ZLFORandomizer& r = Set().Randomizer;
    r.Smoothness.GetValue().Set(smoothness);
    r.Smoothness.ApplyNow();
    r.RandomMode = mode;
    Link();
  }
  // One block of 480 samples at a host beat position (negative: stopped).
  void Block(double beat) {
    ZTransportInfo info;
    info.Tempo = 120.0;
    info.Position = beat;
    info.Flags = beat >= 0.0 ? ZTransportInfo::kPlaying : 0;
    info.SamplePosition = 0;
    plugin->UpdateTransport(info);
    Set().ProcessBlock(nullptr, 480, 2);
  }
};

TEST_F(ZLFORandomTest, TheBeatPositionPicksTheSameCurveEveryTime) {
  StartRandom(0.0, 0);
  Block(3.25);
  const double b = LFOReferenceHash(4, 0);
  const double c = LFOReferenceHash(5, 0);
  const double expected = 2.0 * (b + 0.25 * (c - b)) - 1.0;
  EXPECT_NEAR(Set().Randomizer.Values[0], expected, 1e-12);
  // Range mode 4 from 0 to 1: the target sits at (x + 1) / 2.
  EXPECT_NEAR(Target(), 0.5 + 0.5 * expected, 1e-12);
  Block(7.0);
  Block(3.25);
  EXPECT_NEAR(Set().Randomizer.Values[0], expected, 1e-12);
  // Speed 1 doubles the position.
  Set().Randomizer.Speed.GetValue().Set(1.0);
  Set().Randomizer.Speed.ApplyNow();
  Block(1.625);
  EXPECT_NEAR(Set().Randomizer.Values[0], expected, 1e-12);
}

TEST_F(ZLFORandomTest, StepsQuantiseToTheSmoothnessLevels) {
  const struct {
    double smoothness;
    double levels;
  } cases[] = {{0.5, 49.0}, {0.01, 1.0}, {0.02, 1.0}};
  for (const auto& c : cases) {
    StartRandom(c.smoothness, 1);
    for (const double beat : {0.0, 1.0, 2.0, 5.0, 11.0}) {
      Block(beat);
      const double y = (Set().Randomizer.Values[0] + 1.0) / 2.0;
      EXPECT_NEAR(y * c.levels, std::nearbyint(y * c.levels), 1e-9) << c.smoothness;
      EXPECT_NEAR(y, std::nearbyint(LFOReferenceHash(static_cast<uint64_t>(beat), 0) * c.levels) /
                         c.levels, 1e-12);
    }
  }
}

TEST_F(ZLFORandomTest, AStoppedHostRunsTheFreePositionAndEachTargetGetsItsSlot) {
  StartRandom(1.0, 0);
  Set().Randomizer.EachTargetDifferent = true;
  Link();
  Link();
  for (int32_t block = 1; block <= 3; ++block) {
    Block(-1.0);
    EXPECT_NEAR(Set().Randomizer.RandomPosition, 0.02 * block, 1e-12);
  }
  // Each target slot has its own curve; the last link writes its slot's value.
  EXPECT_NEAR(Target(), 0.5 + 0.5 * Set().Randomizer.Values[2], 1e-12);
  EXPECT_NE(Set().Randomizer.Values[0], Set().Randomizer.Values[1]);
  EXPECT_NE(Set().Randomizer.Values[1], Set().Randomizer.Values[2]);
}

TEST_F(ZLFORandomTest, TrueRandomShiftsItsPointsOncePerNewPosition) {
  StartRandom(1.0, 0);
  Set().Randomizer.TrueRandom = true;
  ZSharedRandom::Seed(777);
  Set().Prepare();
  const auto prepared = Set().Randomizer.Points;
  const uint64_t next = ZSharedRandom::Next(ZSharedRandom::GetState());
  Block(0.5);
  // Position 0 after preparation: no new point yet.
  EXPECT_EQ(Set().Randomizer.Points, prepared);
  Block(1.5);
  Block(1.75);
  EXPECT_EQ(Set().Randomizer.Points[2], prepared[3]);
  EXPECT_EQ(Set().Randomizer.Points[3], next >> 16);
}

TEST_F(ZLFORandomTest, ANoteOnDrawsTheHeldValueOnlyWhenAskedFor) {
  StartRandom(1.0, 2);
  ZSharedRandom::Seed(99);
  const uint64_t draw = ZSharedRandom::Next(99);
  const double held = Set().Randomizer.HeldValue;
  ZMIDINoteEvent note;
  note.Kind = ZMIDINoteEvent::kNoteOn;
  note.Note = 60;
  note.Velocity = 0.5;
  Set().ProcessNote(&note);  // disabled: ignored
  EXPECT_EQ(Set().Randomizer.HeldValue, held);
  Set().Enabled.SetOn(true);
  note.Kind = ZMIDINoteEvent::kNoteOff;
  Set().ProcessNote(&note);
  EXPECT_EQ(Set().Randomizer.HeldValue, held);
  note.Kind = ZMIDINoteEvent::kNoteOn;
  Set().ProcessNote(&note);
  EXPECT_DOUBLE_EQ(Set().Randomizer.HeldValue, static_cast<double>(draw >> 16) / 4294967296.0);
  // Every target gets the held value, mapped to -1 .. 1.
  Block(2.0);
  EXPECT_DOUBLE_EQ(Set().Randomizer.Values[0], 2.0 * Set().Randomizer.HeldValue - 1.0);
}

}  // namespace
