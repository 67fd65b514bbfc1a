#include "plugin/base/ZAudioPluginBase.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ZTestPlugin.h"
#include "core/ZException.h"
#include "plugin/base/ZHostEntryListeners.h"
#include "plugin/base/ZHostParameterEntry.h"

namespace {

// A parameter that names itself towards hosts, as macro controls do.
class ZOwnNamedParameter : public ZNumberParameter {
 public:
  ZOwnNamedParameter() : ZNumberParameter(ZValueRef<double>::Own(0.0), 0.0, 1.0) {}
  bool HasHostName() const override { return true; }
  void GetHostName(ZString& name, bool full) const override {
    name = full ? ZString("Macro 1 (Drive)") : ZString("Macro 1");
  }
};

class ZRateProvider : public ZParameterProvider {
 public:
  ZRateProvider() { rate.SetName("Rate"); }
  void AddHostParameters(ZAudioPluginBase& plugin, const ZString& prefix) override {
    plugin.AddParameter(&rate, prefix);
  }
  ZNumberParameter rate{ZValueRef<double>::Own(0.0), 0.0, 1.0};
};

// Takes over a child's entries under the slot name "Slot 1", and a provider's as "LFO".
class ZTestContainer : public ZAudioPluginBase {
 public:
  explicit ZTestContainer(ZAudioPluginBase& child)
      : ZAudioPluginBase({nullptr, "Rack", "Tools"}), child_(child) {
    child_.OnRebuildParameters.AddListener(static_cast<ZAudioPluginBase*>(this),
                                           &ZAudioPluginBase::OnChildRebuild);
  }
  void BuildHostParameterList() override {
    ZAudioPluginBase::BuildHostParameterList();
    for (int32_t i = 0; i < child_.GetParameterEntryCount(); ++i) {
      AddChildParameter(child_.GetParameterEntry(i), "Slot 1");
    }
    AddProviderParameters({&provider}, "LFO");
  }
  ZRateProvider provider;

 private:
  ZAudioPluginBase& child_;
};

TEST(ZAudioPluginBase, ConstructionTakesTheCreationNames) {
  ZTestPlugin plugin;
  EXPECT_EQ(plugin.GetDisplayName(), ZString("Test Plugin"));
  EXPECT_EQ(plugin.GetHostName(), ZString("Test Plugin"));
  EXPECT_EQ(plugin.GetCategory(), ZString("Tools"));
  EXPECT_EQ(plugin.GetStateFlags(), 16);
  EXPECT_EQ(plugin.GetPluginFlags(), ZAudioPluginBase::kImmediateHostChanges);
  EXPECT_EQ(plugin.GetInputBusCount(), 1);
  EXPECT_EQ(plugin.GetChannelStride(), 2);
  EXPECT_EQ(plugin.GetParameterEntryCount(), 0) << "built by the initialisation";
  EXPECT_EQ(plugin.GetLatencyCountdown(), -1);
  plugin.SetNames("ZAutoLevel", "Dynamics");
  EXPECT_EQ(plugin.GetHostName(), ZString("ZAutoLevel"));
  EXPECT_EQ(plugin.GetCategory(), ZString("Dynamics"));
}

TEST(ZAudioPluginBase, CopiesShareTheOriginalsScratchPool) {
  ZTestPlugin original;
  ZTestPlugin copy;
  copy.ShareResourcesOf(original);
  ZScratchPool& pool = copy.EnsureScratchPool();
  EXPECT_EQ(&original.EnsureScratchPool(), &pool);
  EXPECT_TRUE(pool.GetEntry(ZScratchPool::kEntries - 1).empty());
  ZTestPlugin other;
  EXPECT_NE(&other.EnsureScratchPool(), &pool);
}

TEST(ZAudioPluginBase, ChildEntriesProvidersAndOwnHostNames) {
  ZTestPlugin child;
  ZOwnNamedParameter macro;
  ZParameter::SetupSimple(macro, &child, "Macro", {}, {});
  child.Initialize();
  ZTestContainer rack(child);
  rack.Initialize();

  // The child's six entries and the provider's; the child's unautomatable one goes last.
  ASSERT_EQ(rack.GetParameterEntryCount(), 7);
  EXPECT_EQ(rack.GetHostParameterCount(), 6);
  EXPECT_TRUE(rack.GetParameterEntry(0).IsChildEntry());
  EXPECT_STREQ(rack.GetParameterEntry(0).GetHostName(), "Slot 1 - Gain");
  EXPECT_STREQ(rack.GetParameterEntry(5).GetHostName(), "LFO - Rate");
  EXPECT_STREQ(rack.GetParameterEntry(6).GetHostName(), "Slot 1 - Band 1 - Hidden");
  EXPECT_EQ(rack.GetHostParameterName(2, false), ZString("Threshold (Slot 1 - Band 1)"));

  const int32_t own = rack.FindParameterIndexByObject(&macro);
  ASSERT_GE(own, 0);
  EXPECT_STREQ(rack.GetParameterEntry(own).GetHostName(), "Slot 1 - Band 1 - Macro");
  EXPECT_EQ(rack.GetHostParameterName(own, false), ZString("Slot 1 Band 1 Macro 1"));
  EXPECT_EQ(rack.GetHostParameterName(own, true), ZString("Macro 1 (Drive)"));
  const int32_t inChild = child.FindParameterIndexByObject(&macro);
  EXPECT_EQ(child.GetHostParameterName(inChild, false), ZString("Macro 1"));
  EXPECT_EQ(macro.GetOwner(), &child) << "the child keeps its parameters";
}

TEST(ZAudioPluginBase, ARebuiltListHandsTheHostTheNamesItHadBefore) {
  // Every load rebuilds the list; storing its names again each time grew without end.
  ZTestPlugin child;
  child.Initialize();
  ZTestContainer rack(child);
  rack.Initialize();
  std::vector<const char*> before;
  for (int32_t i = 0; i < rack.GetParameterEntryCount(); ++i)
    before.push_back(rack.GetParameterEntry(i).GetHostName());
  for (int32_t round = 0; round < 3; ++round) {
    rack.ClearParameters();
    rack.RebuildParameters(true);
    ASSERT_EQ(rack.GetParameterEntryCount(), static_cast<int32_t>(before.size()));
    for (int32_t i = 0; i < rack.GetParameterEntryCount(); ++i)
      EXPECT_EQ(rack.GetParameterEntry(i).GetHostName(), before[size_t(i)]) << i;
  }
}

// Logs which level's entry heard an edit; the child's handler throws when told to.
class ZEditLoggingChild : public ZTestPlugin {
 public:
  explicit ZEditLoggingChild(std::vector<std::string>& log) : log_(log) {}
  void OnParameterEdited(int32_t, double) override {
    log_.push_back("child");
    if (throws) throw ZException(ZString(), ZString("Edit refused."), 0);
  }
  bool throws = false;

 private:
  std::vector<std::string>& log_;
};

class ZEditLoggingRack : public ZTestContainer {
 public:
  ZEditLoggingRack(ZAudioPluginBase& child, std::vector<std::string>& log)
      : ZTestContainer(child), log_(log) {}
  void OnParameterEdited(int32_t, double) override { log_.push_back("rack"); }

 private:
  std::vector<std::string>& log_;
};

TEST(ZAudioPluginBase, TheEntriesOfEveryLevelHearAnEditInTheOrderTheyConnected) {
  std::vector<std::string> log;
  ZEditLoggingChild child(log);
  child.Initialize();
  ZEditLoggingRack rack(child, log);
  rack.Initialize();
  // The parameter calls the entries of both levels itself: its events hold no records.
  using Hearing = ZHostEntryListeners;
  EXPECT_EQ(child.gain.OnEdit().ListenerCount(), 0);
  EXPECT_EQ(Hearing::CountHearing(child.gain, Hearing::kEdit), 2);
  EXPECT_EQ(Hearing::CountHearing(child.gain, Hearing::kValueNotify), 2);
  EXPECT_EQ(Hearing::CountHearing(child.gain, Hearing::kChangeRequest), 1)
      << "the child's own entry";

  const struct {
    bool childThrows;
    std::vector<std::string> heard;
  } cases[] = {{false, {"child", "rack"}}, {true, {"child", "rack"}}};
  for (const auto& c : cases) {
    log.clear();
    child.throws = c.childThrows;
    child.gain.NotifyChanged(true, false, false);
    EXPECT_EQ(log, c.heard) << c.childThrows;
  }

  // Without its own entry the parameter no longer hears change requests; the rack still edits.
  child.throws = false;
  child.ClearParameters();
  EXPECT_EQ(Hearing::CountHearing(child.gain, Hearing::kChangeRequest), 0);
  log.clear();
  child.gain.NotifyChanged(true, false, false);
  EXPECT_EQ(log, std::vector<std::string>{"rack"});
  // Rebuilt while the rack's entries stay, the child's entry now comes after them.
  child.RebuildParameters(true);
  log.clear();
  child.gain.NotifyChanged(true, false, false);
  EXPECT_EQ(log, (std::vector<std::string>{"rack", "child"}));

  child.ClearParameters();
  rack.ClearParameters();
  EXPECT_EQ(Hearing::CountHearing(child.gain, Hearing::kEdit), 0);
  EXPECT_FALSE(child.gain.OnEdit().Post(&ZEventQueue::Global(), {nullptr, &child.gain, nullptr}))
      << "an event without entries drops what is posted";
  log.clear();
  child.gain.NotifyChanged(true, false, false);
  EXPECT_TRUE(log.empty());
}

TEST(ZAudioPluginBase, AnEntryLeavesItsParameterOrLetsGoOfOneThatWentFirst) {
  ZTestPlugin plugin;
  for (const bool parameterFirst : {false, true}) {
    auto parameter = std::make_unique<ZNumberParameter>(ZValueRef<double>::Own(0.0), 0.0, 1.0);
    auto entry =
        std::make_unique<ZAudioPluginBase::Parameter>(parameter.get(), &plugin, "Gain", false);
    entry->Connect();
    ASSERT_EQ(ZHostEntryListeners::CountHearing(*parameter, ZHostEntryListeners::kEdit), 1);
    if (parameterFirst) {
      // The entry must not reach the parameter it outlives.
      parameter.reset();
      entry.reset();
    } else {
      entry.reset();
      EXPECT_EQ(ZHostEntryListeners::CountHearing(*parameter, ZHostEntryListeners::kEdit), 0);
    }
  }
}

TEST(ZAudioPluginBase, AChildRebuildRebuildsItsContainer) {
  ZTestPlugin child;
  child.Initialize();
  ZTestContainer rack(child);
  rack.Initialize();
  rack.ClearParameters();
  ZPluginEvent payload{nullptr, &child, nullptr};
  child.OnRebuildParameters.ExecuteImmediately(&payload);
  EXPECT_EQ(rack.GetParameterEntryCount(), 6);

  rack.ClearParameters();
  rack.SetProcessingFlags(ZAudioPluginBase::kNoRebuildOnEvent);
  child.OnRebuildParameters.ExecuteImmediately(&payload);
  EXPECT_EQ(rack.GetParameterEntryCount(), 0);
}

TEST(ZAudioPluginBase, RebuildsWaitWhileDeferred) {
  ZTestPlugin plugin;
  {
    const ZRebuildGuard guard(&plugin);
    plugin.RebuildParameters(true);
    EXPECT_EQ(plugin.GetParameterEntryCount(), 0);
  }
  EXPECT_EQ(plugin.GetParameterEntryCount(), 5);
}

TEST(ZAudioPluginBase, SetupPreparesTheRateDependentState) {
  ZTestPlugin plugin;
  plugin.SetSampleRate(48000.0);
  plugin.GetTransport().Tempo = 90.0;
  plugin.Setup();
  EXPECT_EQ(plugin.GetEditDelay(), 960);
  EXPECT_EQ(plugin.GetTransport().Tempo, -1.0);
  EXPECT_NE(plugin.GetSetupFlags() & ZPluginObject::kSetupDone, 0);
  EXPECT_NEAR(plugin.GetMeters().GetDecay(), std::exp(-1.0 / 48000.0), 1e-15);
}

// Readers skip their members while the process's count of announcements stands still: each of
// the two ways a figure is announced moves it once per change, and never for a figure that stayed.
TEST(ZAudioPluginBase, EveryChangedAnnouncementMovesTheCountOfAnnouncements) {
  ZTestPlugin plugin;
  const uint64_t start = ZAudioPluginBase::GetLatencyAnnouncements();
  plugin.SetLatency(5);
  plugin.NoteLatencyInForce();
  plugin.NoteLatencyInForce();
  EXPECT_EQ(plugin.GetAnnouncedLatency(), 5);
  EXPECT_EQ(ZAudioPluginBase::GetLatencyAnnouncements(), start + 1);
  plugin.SetLatency(9);
  for (int32_t refresh = 0; refresh < 2; ++refresh) {
    plugin.MarkLatencyStale();
    ASSERT_TRUE(plugin.RefreshLatency());
  }
  EXPECT_EQ(plugin.GetAnnouncedLatency(), 9);
  EXPECT_EQ(ZAudioPluginBase::GetLatencyAnnouncements(), start + 2);
}

// Sleeps after its first processed block and counts what the base asks of it while asleep.
class ZSleepyPlugin : public ZTestPlugin {
 public:
  bool SleepOnSilenceApplies() const override { return true; }
  void TrackSilence(float**, float**, int32_t) override { SetAsleep(true); }
  void AdvanceWhileAsleep(int32_t samples) override { advanced += samples; }
  void ResetSleepTimer() override { ++wakes; }
  int32_t advanced = 0;
  int wakes = 0;
};

TEST(ZAudioPluginBase, ASleepingPluginWakesOnSoundOnly) {
  ZSleepyPlugin plugin;
  std::array<std::vector<float>, 2> in{std::vector<float>(16, 0.0f), std::vector<float>(16, 0.0f)};
  std::array<std::vector<float>, 2> out{std::vector<float>(16, 3.0f), std::vector<float>(16, 3.0f)};
  std::array<float*, 2> inputs{in[0].data(), in[1].data()};
  std::array<float*, 2> outputs{out[0].data(), out[1].data()};
  const ZTransportInfo transport = ZTransportInfo::Stopped();

  plugin.ProcessBlock(inputs.data(), outputs.data(), 16, transport);
  EXPECT_EQ(plugin.processed, 1);
  ASSERT_TRUE(plugin.IsAsleep());

  out[0].assign(16, 3.0f);
  plugin.ProcessBlock(inputs.data(), outputs.data(), 16, transport);
  EXPECT_EQ(plugin.processed, 1);
  EXPECT_EQ(plugin.advanced, 16);
  EXPECT_EQ(out[0][15], 0.0f);

  in[1][7] = 1e-7f;
  plugin.ProcessBlock(inputs.data(), outputs.data(), 16, transport);
  EXPECT_EQ(plugin.processed, 2);
  EXPECT_EQ(plugin.wakes, 1);
  EXPECT_NE(plugin.GetRunFlags() & ZAudioPluginBase::kRunWoke, 0);
}

}  // namespace
