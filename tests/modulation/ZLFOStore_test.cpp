#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "modulation/ZLFO.h"
#include "tests/values/ZStoreContexts.h"

namespace {

using LFO = ZAudioPlugin::ZLFO;

class ZLFOStorePlugin : public ZAudioPlugin {
 public:
  ZLFOStorePlugin(int32_t inputs)
      : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("LFOStore"), ZString()}) {
    ControllerCount = 0;
    LFOCount = 1;
    SetBusConfiguration(GetChannelStride(), inputs, 1);
  }
  LFO& Set() { return static_cast<LFO&>(*LFOList[0]); }
};

// The element as one line: name, attributes in document order, then the sub-elements; the
// generator's and the tempo sync's own keys are left to their own tests.
std::string LFORender(ZXMLItem& item) {
  std::string text = item.GetName().ToUtf8() + "(";
  const std::string name = item.GetName().ToUtf8();
  if (name != "Signal" && name != "Sync") {
    bool first = true;
    for (ZXMLAttributeNode* a = item.Attributes().First(); a != nullptr; a = a->next) {
      if (!first) text += ",";
      first = false;
      text += a->key.GetName().ToString().ToUtf8() + "=" + a->value.ToString().ToUtf8();
    }
  }
  text += ")";
  if (item.SubItemCount() == 0 || name == "Signal" || name == "Sync") return text;
  text += "{";
  for (ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    if (sub != item.FirstSubItem()) text += ";";
    text += LFORender(*sub);
  }
  return text + "}";
}

class ZLFOStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { LFO::Install(); }
  void TearDown() override { ZPluginModulationFactory::Installed() = {}; }

  static std::string Stored(LFO& set) {
    ZXMLItem element(ZString("LFO0"));
    set.StoreSettings(Storing(element));
    return LFORender(element);
  }
};

TEST_F(ZLFOStoreTest, EachKindWritesItsGoldenElementAndLoadsBackTheSame) {
  struct Case {
    int32_t inputs;
    int32_t kind;
    const char* golden;
  };
  const Case cases[] = {
      {1, LFO::kNormal,
       "LFO0(Frequency=2,RestoreWhenDisabled=1,PhaseSyncGroup=3,Mode=Normal,"
       "ParameterRangesEnabled=0){Envelope();Signal();Sync()}"},
      {1, LFO::kFollower,
       "LFO0(Frequency=2,RestoreWhenDisabled=1,PhaseSyncGroup=3,Mode=Envelope,"
       "PitchModulation=0.5,TransientMode=Basic,ParameterRangesEnabled=0){"
       "Envelope(Attack=0.2,ReleaseTimeMode=Opto,Project=0,FollowerMode=Direct,"
       "BandPassMin=3){Advanced(TrueHold=1,EnabledSideChain=1)};Signal();Sync()}"},
      {1, LFO::kEnvelope,
       "LFO0(Frequency=2,RestoreWhenDisabled=1,PhaseSyncGroup=3,Mode=MIDI Envelope,"
       "TransientMode=Enhanced,ParameterRangesEnabled=0){"
       "Envelope(){Advanced(TrueHold=1,EnabledSideChain=1)};MIDIEnvelope(Attack=0.02,"
       "Release=0.2,ImmediateRelease=0,Sustain=1,ActionOn=Start legato,ActionOff=Ignore,"
       "MIDINoteMax=100){TremoloShape(STEPPRESET=0)};AudioEnvelope(Threshold=MIDI,ThresholdOn=-20,"
       "ReleaseTimeMode=Manual,Project=0);Signal();Sync()}"},
      {0, LFO::kEnvelope,
       "LFO0(Frequency=2,RestoreWhenDisabled=1,PhaseSyncGroup=3,Mode=MIDI Envelope,"
       "ParameterRangesEnabled=0){MIDIEnvelope(Attack=0.02,Release=0.2,ImmediateRelease=0,"
       "Sustain=1,ActionOn=Start legato,ActionOff=Ignore,MIDINoteMax=100){"
       "TremoloShape(STEPPRESET=0)};AudioEnvelope(Project=0);Signal();Sync()}"},
      {1, LFO::kRandom,
       "LFO0(Frequency=2,RestoreWhenDisabled=1,PhaseSyncGroup=3,Mode=Random,"
       "ParameterRangesEnabled=0){Envelope();Random(Speed=-2,Mode=Steps,EachTargetDifferent=1,"
       "Project=0);Signal();Sync()}"},
      {1, LFO::kPitch,
       "LFO0(Frequency=2,RestoreWhenDisabled=1,PhaseSyncGroup=3,Mode=Pitch,"
       "ParameterRangesEnabled=0){Envelope();Pitch(ShiftSemitones=-3,MaxFrequencyRec=3,"
       "PitchDetectionMode=Spectrum,Stabilization=0.01,Speed=0.75,Threshold=0.1,FFTSize=10);"
       "Signal();Sync()}"},
  };
  for (const Case& c : cases) {
    ZLFOStorePlugin plugin(c.inputs);
    plugin.Initialize();
    LFO& set = plugin.Set();
    set.Frequency.GetValue().Set(2.0);
    set.RestoreWhenDisabled = true;
    set.PhaseSyncGroup = 3;
    set.Mode = c.kind;
    set.PitchModulation.GetValue().Set(0.5);
    set.TransientMode = 1;
    set.Follower.Attack.GetValue().Set(0.2);
    set.Follower.ReleaseTimeMode = 5;
    set.Follower.FollowerMode = 3;
    set.Follower.BandpassMin.GetValue().Set(1000.0);
    set.Envelope.ActionOn = 3;
    set.Envelope.ActionOff = 6;
    set.Envelope.MIDINoteMax = 100;
    set.Envelope.TriggerSource = 0;
    set.Envelope.ThresholdOn.GetValue().Set(-20.0);
    set.Randomizer.Speed.GetValue().Set(-2.0);
    set.Randomizer.RandomMode = 1;
    set.Randomizer.EachTargetDifferent = true;
    set.Pitch.Shift.ShiftSemitones.GetValue().Set(-3);
    set.Pitch.PitchDetectionMode.GetValue().SetIndex(1);
    set.Pitch.FFTSize.GetValue().Set(10);
    // Pitch modulation and transient mode are the follower's and the envelope's only.
    if (c.kind == LFO::kEnvelope) set.PitchModulation.GetValue().Set(0.0), set.TransientMode = 0;
    const std::string golden = Stored(set);
    EXPECT_EQ(golden, c.golden) << c.kind << " inputs " << c.inputs;

    ZXMLItem element(ZString("LFO0"));
    set.StoreSettings(Storing(element));
    ZLFOStorePlugin fresh(c.inputs);
    fresh.Initialize();
    fresh.Set().StoreSettings(Loading(element));
    EXPECT_EQ(Stored(fresh.Set()), golden) << c.kind;
  }
}

TEST_F(ZLFOStoreTest, AdvancedKeepsTheAnalysisSettingsAndItsAbsenceResetsThem) {
  ZLFOStorePlugin plugin(1);
  plugin.Initialize();
  LFO& set = plugin.Set();
  set.Mode = LFO::kFollower;
  // Storing makes the analysis object.
  Stored(set);
  ZFollowerAnalyzer& analyzer = *set.GetAnalyzer();
  analyzer.DetectorSettings.AttackMode = kShapeCustom;
  analyzer.DetectorSettings.Release = 0.5;
  analyzer.Detector.AttackShape.SetLine(0.5, 1.0);
  analyzer.MaxFrequency = 5000.0;
  const std::string golden = Stored(set);
  EXPECT_NE(golden.find("{Advanced(Release=0.5,TrueHold=1,AttackMode=Custom,EnabledSideChain=1,"
                        "SideChainMaxF=5000){CustomAttackShape(){Point(y=0.5,"),
            std::string::npos)
      << golden;

  ZXMLItem element(ZString("LFO0"));
  set.StoreSettings(Storing(element));
  ZLFOStorePlugin fresh(1);
  fresh.Initialize();
  fresh.Set().StoreSettings(Loading(element));
  EXPECT_EQ(Stored(fresh.Set()), golden);
  const ZFollowerAnalyzer& loaded = *fresh.Set().GetAnalyzer();
  EXPECT_NEAR(loaded.Detector.AttackShape.ValueAt(0.0), 0.5, 1e-9);

  // A follower element without "Advanced": the settings go back to their defaults.
  element.FindSubItem(ZString("Envelope"))->RemoveSubItem(
      element.FindSubItem(ZString("Envelope"))->FindSubItem(ZString("Advanced")), false);
  fresh.Set().StoreSettings(Loading(element));
  EXPECT_EQ(loaded.DetectorSettings.AttackMode, kShapeFast);
  EXPECT_DOUBLE_EQ(loaded.DetectorSettings.Release, 0.01);
  EXPECT_DOUBLE_EQ(loaded.MaxFrequency, 20000.0);
}

TEST_F(ZLFOStoreTest, OlderAndDamagedDocumentsLoadSafely) {
  ZLFOStorePlugin plugin(1);
  plugin.Initialize();
  LFO& set = plugin.Set();
  const struct {
    const char* key;
    ZVariant value;
    double frequency;
  } frequencies[] = {{"Frequency", ZVariant(1e9), 100.0},
                     {"Frequency", ZVariant(-3.0), 0.001},
                     {"Frequency", ZVariant(std::numeric_limits<double>::quiet_NaN()), 0.1},
                     {"Other", ZVariant(5.0), 0.1}};
  for (const auto& f : frequencies) {
    ZXMLItem element(ZString("LFO0"));
    element.SetAttribute(ZXMLKey(f.key), f.value);
    element.SetAttribute(ZXMLKey("PhaseSyncGroup"), ZVariant(int32_t{99}));
    element.SetAttribute(ZXMLKey("Mode"), ZVariant(ZString("pItCh")));
    element.GetOrAddSubItem(ZString("Pitch"))->SetAttribute(ZXMLKey("FFTSize"),
                                                            ZVariant(int32_t{40}));
    set.StoreSettings(Loading(element));
    EXPECT_DOUBLE_EQ(set.Frequency.GetValue().Get(), f.frequency);
    EXPECT_DOUBLE_EQ(set.Frequency.GetProcessing(), f.frequency);
    EXPECT_EQ(set.PhaseSyncGroup.load(), 0);
    EXPECT_EQ(set.Mode.load(), LFO::kPitch);
    EXPECT_EQ(set.Pitch.FFTSize.GetValue().Get(), 14);
  }

  // The older follower switch decides the kind over "Mode".
  for (const bool enabled : {true, false}) {
    ZXMLItem element(ZString("LFO0"));
    element.SetAttribute(ZXMLKey("Mode"), ZVariant(ZString("Random")));
    element.GetOrAddSubItem(ZString("Envelope"))
        ->SetAttribute(ZXMLKey("Enabled"), ZVariant(static_cast<int8_t>(enabled ? 1 : 0)));
    const int32_t before = element.SubItemCount();
    set.StoreSettings(Loading(element));
    EXPECT_EQ(set.Mode.load(), enabled ? LFO::kFollower : LFO::kNormal);
    // Loading leaves the document as it was.
    EXPECT_EQ(element.SubItemCount(), before);
  }

  // Unknown names give the first entry; missing keys their stored-form defaults.
  ZXMLItem element(ZString("LFO0"));
  element.SetAttribute(ZXMLKey("Mode"), ZVariant(ZString("MIDI Envelope")));
  element.GetOrAddSubItem(ZString("MIDIEnvelope"))
      ->SetAttribute(ZXMLKey("ActionOn"), ZVariant(ZString("Jump")));
  set.StoreSettings(Loading(element));
  EXPECT_EQ(set.Envelope.ActionOn, 0);
  EXPECT_EQ(set.Envelope.ActionOff, 4);
  EXPECT_EQ(set.Envelope.MIDINoteMax, 127);
  EXPECT_EQ(set.Envelope.TriggerSource, 1);
  EXPECT_DOUBLE_EQ(set.Frequency.GetValue().Get(), 0.1);
  EXPECT_FALSE(set.IsRangeParametersEnabled());
}

TEST_F(ZLFOStoreTest, LoadingAnotherKindResetsTheSectionsItDoesNotRead) {
  ZLFOStorePlugin plugin(1);
  plugin.Initialize();
  LFO& set = plugin.Set();
  set.Pitch.Speed.GetValue().Set(0.2);
  set.Pitch.FFTSize.GetValue().Set(9);
  set.Pitch.AutoTuneEnable = true;
  set.Envelope.MIDIChannel = 5;
  set.Randomizer.TrueRandom = true;
  set.Follower.Attack.GetValue().Set(0.5);
  ZXMLItem element(ZString("LFO0"));
  element.SetAttribute(ZXMLKey("Mode"), ZVariant(ZString("Normal")));
  set.StoreSettings(Loading(element));
  EXPECT_DOUBLE_EQ(set.Pitch.Speed.GetValue().Get(), 0.75);
  EXPECT_EQ(set.Pitch.FFTSize.GetValue().Get(), 9);
  EXPECT_FALSE(set.Pitch.AutoTuneEnable);
  EXPECT_EQ(set.Envelope.MIDIChannel, 5);
  EXPECT_FALSE(set.Randomizer.TrueRandom);
  EXPECT_TRUE(set.Randomizer.Project);
  EXPECT_DOUBLE_EQ(set.Follower.Attack.GetValue().Get(), 0.01);
  EXPECT_EQ(set.Follower.FollowerMode, 0);
}

TEST_F(ZLFOStoreTest, ThePlugInStoresASetWithALinkAndResetsOneWithout) {
  ZLFOStorePlugin plugin(1);
  plugin.Initialize();
  LFO& set = plugin.Set();
  auto link = std::make_unique<ZParameterLink>(&plugin);
  link->SetParameterName(ZString("Modulators - Mod 1 - Randomizer - Speed"));
  link->ResolveTarget();
  set.GetLinks().Push(std::move(link));
  set.Mode = LFO::kRandom;
  set.Randomizer.Smoothness.GetValue().Set(0.25);
  ZXMLItem state(ZString("State"));
  ZStoreContext storing = Storing(state);
  plugin.Store(storing);
  ZXMLItem* element = state.FindSubItem(ZString("LFOs"));
  ASSERT_NE(element, nullptr);
  element = element->FindSubItem(ZString("LFO0"));
  ASSERT_NE(element, nullptr);
  EXPECT_NE(element->FindSubItem(ZString("Parameter")), nullptr);

  ZLFOStorePlugin loaded(1);
  loaded.Initialize();
  ZStoreContext loading = Loading(state);
  loaded.Store(loading);
  EXPECT_EQ(loaded.Set().GetLinks().Count(), 1);
  EXPECT_EQ(loaded.Set().Mode.load(), LFO::kRandom);
  EXPECT_DOUBLE_EQ(loaded.Set().Randomizer.Smoothness.GetValue().Get(), 0.25);
  // The MIDI reset that ends every load forgets held notes only.
  ASSERT_TRUE(static_cast<ZMIDIProcessorBase&>(loaded.Set()).IsEnabled());
  static_cast<ZMIDIProcessorBase&>(loaded).ResetNotes();
  EXPECT_EQ(loaded.Set().GetLinks().Count(), 1);
  EXPECT_EQ(loaded.Set().Mode.load(), LFO::kRandom);

  // A state without the set's element resets it.
  ZXMLItem bare(ZString("State"));
  ZStoreContext empty = Loading(bare);
  loaded.Store(empty);
  EXPECT_EQ(loaded.Set().GetLinks().Count(), 0);
  EXPECT_EQ(loaded.Set().Mode.load(), LFO::kNormal);
}

}  // namespace

namespace {

// The core's pass over a set's element: "Enabled" and the links, replaced whole.
TEST_F(ZLFOStoreTest, TheLinkPassStoresEnabledAndReplacesTheLinks) {
  ZLFOStorePlugin plugin(1);
  plugin.Initialize();
  LFO& set = plugin.Set();
  set.Enabled.SetOn(true);
  set.GetLinks().Push(std::make_unique<ZParameterLink>(&plugin));
  ZXMLItem element(ZString("LFO0"));
  set.StoreParameters(Storing(element));
  EXPECT_TRUE(Has(element, "Enabled"));
  EXPECT_EQ(element.SubItemCount(), 1);

  set.Enabled.SetOn(false);
  set.GetLinks().Push(std::make_unique<ZParameterLink>(&plugin));
  set.StoreParameters(Loading(element));
  EXPECT_TRUE(set.Enabled.IsOn());
  EXPECT_EQ(set.GetLinks().Count(), 1);

  // Without links and without "Enabled": no links, switched off.
  ZXMLItem bare(ZString("LFO0"));
  set.StoreParameters(Loading(bare));
  EXPECT_FALSE(set.Enabled.IsOn());
  EXPECT_EQ(set.GetLinks().Count(), 0);
}

}  // namespace
