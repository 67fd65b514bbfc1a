// A plain equaliser graph's band parameters: names, defaults and host listing, typed values, and
// what a change does to the band record, the graph's rebuild flag and its change notification.

#include "plugin/equalizer/ZEqBandParameterList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ZEvent.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "tests/modules/ZBusyLock.h"
#include "tests/plugin/equalizer/EmbeddedEqualizerHost.h"

namespace {

std::string BandText(const ZString& text) { return text.ToUtf8(); }

struct ParameterGraph {
  explicit ParameterGraph(int32_t bands, uint8_t options = 0) : graph(bands) {
    graph.Points = &graph.Shapes;
    parameters.Options = options;
    parameters.Attach(graph, ZString());
    graph.UpdateBandRecords(false);
    graph.bandsChanged = false;
  }
  ZEqBandParameterSet& Set(int32_t i) { return parameters.Set(i); }

  ZEqualizerGraph graph;
  ZEqBandParameterList parameters;
};

struct ChangeCounter : ZEventLinks {
  void OnChange(ZParameterEvent* event) {
    ++count;
    sender = event->sender;
  }
  int count = 0;
  ZParameterBase* sender = nullptr;
};

TEST(ZEqBandParameterList, SetsAreNamedPerBandAndStartOnTheirBands) {
  ParameterGraph g(6);
  ASSERT_EQ(g.parameters.Count(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    ZEqBandParameterSet& set = g.Set(i);
    EXPECT_NEAR(set.Frequency.GetValue().GetDefault(), std::log10(20.0) + 3.0 * (i + 1) / 7, 1e-12);
    EXPECT_EQ(set.Frequency.GetValue().Get(), g.graph.Shapes.Record(i).X) << i;
    EXPECT_EQ(set.Enable.IsOn(), i == 3) << i;
  }
  ZEqBandParameterSet& third = g.Set(2);
  const char* const names[7] = {"Enable 3", "Frequency 3", "Gain 3", "Q 3", "Type 3", "Harmonics 3",
                                "Harmonics semitones 3"};
  const char* const labels[7] = {"Enable", "Frequency", "Gain", "Q", "Type", "Harmonics", "Semitones"};
  for (int32_t m = 0; m < 7; ++m) {
    EXPECT_EQ(BandText(third.Member(m).GetDisplayName()), names[m]);
    EXPECT_EQ(BandText(third.Member(m).GetSecondName()), labels[m]);
    EXPECT_FALSE(third.Member(m).IsStored()) << m;
  }
  // The dynamics members stay unnamed here.
  EXPECT_TRUE(third.Dynamics.GetDisplayName().IsEmpty());
  EXPECT_EQ(third.Type.GetValue().GetCount(), 10);
  EXPECT_DOUBLE_EQ(third.Harmonics.GetValue().GetMin(), -1.0);
  EXPECT_DOUBLE_EQ(third.HarmonicsSemitones.GetValue().GetMax(), 48.0);
  EXPECT_EQ(third.HarmonicsSemitones.GetValue().Get(), 12.0);
}

TEST(ZEqBandParameterList, HostListingGroupsEachBandAndMayLeadTheList) {
  for (const uint8_t options : {uint8_t{0}, ZEqBandParameterList::kHostFirst}) {
    eqtest::HostPlugin host;
    ParameterGraph g(3, options);
    g.parameters.Prefix = ZString("Side");
    const int32_t before = host.GetParameterEntryCount();
    g.parameters.AddHostParameters(host, ZString());
    EXPECT_TRUE(g.parameters.Registered);
    ASSERT_EQ(host.GetParameterEntryCount(), before + 3 * 7);
    const std::string q2 = BandText(host.GetHostParameterName(before + 7 + 3, true));
    EXPECT_NE(q2.find("Side - EQ 2"), std::string::npos) << q2;
    EXPECT_NE(q2.find("Q 2"), std::string::npos) << q2;
    EXPECT_EQ((g.Set(1).Q.GetFlagsA() & ZParameter::kHostFirst) != 0, options != 0);
  }
}

// The host sees these names in its automation lists and sessions: they must not change.
TEST(ZEqBandParameterList, HostNamesOfTheFirstBandsStayAsTheyAre) {
  eqtest::HostPlugin host;
  ParameterGraph g(2);
  const int32_t before = host.GetParameterEntryCount();
  g.parameters.AddHostParameters(host, ZString());
  ASSERT_EQ(host.GetParameterEntryCount(), before + 14);
  const char* const expected[14] = {
      "EQ 1 - Enable 1", "EQ 1 - Frequency 1", "EQ 1 - Gain 1",      "EQ 1 - Q 1",
      "EQ 1 - Type 1",   "EQ 1 - Harmonics 1", "EQ 1 - Harmonics semitones 1",
      "EQ 2 - Enable 2", "EQ 2 - Frequency 2", "EQ 2 - Gain 2",      "EQ 2 - Q 2",
      "EQ 2 - Type 2",   "EQ 2 - Harmonics 2", "EQ 2 - Harmonics semitones 2"};
  for (int32_t i = 0; i < 14; ++i)
    EXPECT_EQ(BandText(host.GetHostParameterName(before + i, true)), expected[i]) << i;
}

TEST(ZEqBandParameterList, EditsWriteTheRecordAndAskForARebuild) {
  ParameterGraph g(6);
  ZEqBandParameterSet& set = g.Set(1);
  ZEqShape& record = g.graph.Shapes.Record(1);
  const double n = set.Gain.GetValue().ValueToNormalized(6.0);
  set.Gain.SetNormalized(n);
  EXPECT_EQ(record.Y, 6.0);
  EXPECT_EQ(record.AppliedY, 0.0);  // the processing side moves when the change applies
  EXPECT_TRUE(g.graph.bandsChanged.load());
  set.Gain.Changed(n);
  EXPECT_EQ(record.AppliedY, 6.0);

  set.Enable.SetNormalized(1.0);
  EXPECT_TRUE(record.Enabled);
  // The top of the Type range is "Notch": "AllPass" is not offered.
  set.Type.SetNormalized(1.0);
  EXPECT_EQ(record.Type, kEqShapeNotch);
  EXPECT_EQ(BandText(set.Type.GetValueText()), "Notch");
  set.HarmonicsSemitones.SetNormalized(set.HarmonicsSemitones.GetValue().ValueToNormalized(7.0));
  EXPECT_NEAR(record.HarmonicsSemitones, 7.0, 1e-12);

  // A gain factor of 2 adds 6.02 dB, within the range, and applies at once.
  EXPECT_TRUE(set.Gain.ApplyGainFactor(2.0));
  EXPECT_NEAR(set.Gain.GetValue().Get(), 6.0 + 20.0 * std::log10(2.0), 1e-9);
  EXPECT_EQ(set.Gain.GetProcessing(), set.Gain.GetValue().Get());
  set.Gain.ApplyGainFactor(1000.0);
  EXPECT_EQ(set.Gain.GetValue().Get(), 24.0);

  // An unbound set (no record) only keeps its value.
  set.Bind(nullptr);
  set.Gain.SetNormalized(0.0);
  EXPECT_EQ(record.Y, 6.0);
}

// A set-up holds the graph's lock on another thread while an edit arrives: the record is left
// alone, and the next rebuild, holding the lock, writes it before it designs the bands.
TEST(ZEqBandParameterList, AnEditFindingTheLockBusyReachesTheRecordBeforeTheNextRebuild) {
  ParameterGraph g(6);
  ZEqBandParameterSet& set = g.Set(1);
  ZEqShape& record = g.graph.Shapes.Record(1);
  const double n = set.Gain.GetValue().ValueToNormalized(6.0);
  {
    const moduletest::BusyLock setup(g.graph.GetLock());
    set.Gain.SetNormalized(n);
    set.Gain.Changed(n);
    EXPECT_EQ(record.Y, 0.0);
    EXPECT_TRUE(g.graph.bandsChanged.load());
  }
  ASSERT_TRUE(g.graph.TryUpdateBands());
  EXPECT_EQ(record.Y, 6.0);
  EXPECT_EQ(record.AppliedY, 6.0);
}

TEST(ZEqBandParameterList, TypedQIsAHumanQ) {
  ParameterGraph g(6);
  ZEqBandQParameter& q = g.Set(0).Q;
  EXPECT_EQ(BandText(q.GetValueText()), "0.71");
  struct Case {
    const char* text;
    double stored;
  };
  for (const Case& c : {Case{"0.71", std::pow((0.71 - 20.0) / 19.95, 4.0)}, Case{"20", 0.0},
                        Case{"0.01", 1.0}}) {
    double n = -1.0;
    ASSERT_TRUE(q.ReadNormalizedText(ZString::FromCString(c.text), n)) << c.text;
    EXPECT_NEAR(q.GetValue().NormalizedToValue(n), c.stored, 1e-12) << c.text;
  }
  double n = -1.0;
  EXPECT_FALSE(q.ReadNormalizedText(ZString("wide"), n));
}

TEST(ZEqBandParameterList, OneNotificationWaitsAtATime) {
  ParameterGraph g(6);
  ChangeCounter counter;
  g.parameters.OnBandsChanged.AddListener(&counter, &ChangeCounter::OnChange);
  ZEqBandParameterSet& set = g.Set(4);
  set.Gain.SetNormalized(0.25);
  set.Frequency.SetNormalized(0.75);
  EXPECT_EQ(g.parameters.OnBandsChanged.PendingCount(), 1);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(counter.sender, &set.Gain);
  set.Q.SetNormalized(0.5);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(counter.count, 2);
  EXPECT_EQ(counter.sender, &set.Q);
}

}  // namespace
