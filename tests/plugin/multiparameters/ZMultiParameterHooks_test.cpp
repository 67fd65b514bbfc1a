// What a multiparameter shows the host and the parameter machinery: host entries with their
// versions, step counts, names, help texts and value setting.

#include <gtest/gtest.h>

#include "plugin/base/ZHostParameterEntry.h"
#include "tests/plugin/multiparameters/ZMultiParameterRig.h"

namespace {

// A rig whose host list is built with the given multiparameter versions.
class VersionRig : public ZMultiParameterRig {
 public:
  explicit VersionRig(const MultiParameterHostVersions& versions) {
    MultiParameterVersions = versions;
    Start();
  }

  const Parameter* EntryOf(const ZParameter* parameter) {
    for (int32_t i = 0; i < GetParameterEntryCount(); ++i)
      if (GetParameterEntry(i).GetParameter() == parameter) return &GetParameterEntry(i);
    return nullptr;
  }
};

using Member = ZParameter& (*)(ZMultiParameter&);
ZParameter& ValueOf(ZMultiParameter& mp) { return mp.Value; }
ZParameter& EnabledOf(ZMultiParameter& mp) { return mp.Enabled; }
ZParameter& VisibleOf(ZMultiParameter& mp) { return mp.Visible; }
ZParameter& SwitchTimeOf(ZMultiParameter& mp) { return mp.SwitchTime; }
ZParameter& SpeedOf(ZMultiParameter& mp) { return mp.Speed; }
ZParameter& StepCountOf(ZMultiParameter& mp) { return mp.StepCount; }

TEST(MultiParameterHooks, HostEntriesCarryTheVersionsSinceWhichHostsKnowThem) {
  ZAudioPlugin::MultiParameterHostVersions versions;
  versions.ReservedCount = 1;
  versions.Version = 500;
  versions.VersionStart = 1;
  versions.Extended = true;
  const struct {
    bool legacy;
    int32_t mp;
    Member member;
    int32_t version;
  } cases[] = {
      {false, 0, ValueOf, -2},  // reserved: the value keeps its code
      {false, 0, EnabledOf, 100500},
      {false, 0, VisibleOf, 0},
      {false, 0, SwitchTimeOf, 3},
      {false, 0, SpeedOf, 80501},
      {false, 0, StepCountOf, 100400},
      {false, 1, ValueOf, 500},  // from the version's start index on
      {false, 1, SwitchTimeOf, 500},
      {false, 2, SpeedOf, 80501},
      {true, 0, SwitchTimeOf, 30},  // the legacy floors
      {true, 2, ValueOf, 500},
  };
  for (const auto& c : cases) {
    versions.Legacy = c.legacy;
    VersionRig rig(versions);
    ZParameter& parameter = c.member(rig.MP(c.mp));
    ASSERT_NE(rig.EntryOf(&parameter), nullptr) << c.mp;
    EXPECT_EQ(parameter.GetVersion(), c.version) << "legacy " << c.legacy << " mp " << c.mp;
  }
  versions.ReservedCount = 0;
  versions.Version = 0;
  versions.Legacy = true;
  VersionRig legacy(versions);
  EXPECT_EQ(legacy.MP(0).Value.GetVersion(), 30);

  VersionRig rig(versions);
  const ZString host = ZString::FromCString(rig.EntryOf(&rig.MP(1).Enabled)->GetHostName());
  EXPECT_EQ(host.FindNoCase(ZString("MultiParameters - Param 2"), 0), 0) << host.ToUtf8();
}

TEST(MultiParameterHooks, OnlyTheExtendedOptionListsTheCompanions) {
  VersionRig rig(ZAudioPlugin::MultiParameterHostVersions{});
  ZMultiParameter& mp = rig.MP(0);
  EXPECT_NE(rig.EntryOf(&mp.Value), nullptr);
  EXPECT_NE(rig.EntryOf(&mp.Enabled), nullptr);
  EXPECT_NE(rig.EntryOf(&mp.Visible), nullptr);
  EXPECT_EQ(rig.EntryOf(&mp.SwitchTime), nullptr);
  EXPECT_EQ(rig.EntryOf(&mp.Speed), nullptr);
  EXPECT_EQ(rig.EntryOf(&mp.StepCount), nullptr);
  EXPECT_EQ(mp.Value.GetVersion(), 0);
}

class MultiParameterValueHooks : public ::testing::Test {
 protected:
  void SetUp() override { rig.Start(); }
  ZMultiParameterRig rig;
};

TEST_F(MultiParameterValueHooks, StepCountsFollowTheModeAndTheSelectorStyle) {
  ZMultiParameter& mp = rig.MP(0);
  const struct {
    int32_t mode;
    int32_t editorMode;
    int32_t steps;
    bool cyclic;
    int32_t count;
    bool continuous;
  } cases[] = {
      {ZMultiParameter::kModeSwitch, 0, 7, false, 2, false},
      {ZMultiParameter::kModeTrigger, 0, 1, false, 2, false},
      {ZMultiParameter::kModeBanks, 14, 1, false, 5, false},  // "Selector"
      {ZMultiParameter::kModeBanks, 14, 1, true, 6, false},
      {ZMultiParameter::kModeBanks, 0, 1, false, 0, true},
      {ZMultiParameter::kModeNormal, 0, 2, false, 0, true},
      {ZMultiParameter::kModeNormal, 0, 5, false, 5, true},
      {ZMultiParameter::kModeMeter, 14, 1, false, 0, true},
  };
  for (const auto& c : cases) {
    mp.Mode = c.mode;
    mp.GUIEditorMode2 = c.editorMode;
    mp.StepCount.GetValue().Set(c.steps);
    mp.CyclicMode = c.cyclic;
    mp.SetBankCount(5);
    EXPECT_EQ(mp.Value.GetStepCount(), c.count) << c.mode << " " << c.editorMode;
    EXPECT_EQ(mp.IsContinuous(), c.continuous) << c.mode << " " << c.editorMode;
  }
  mp.Mode = ZMultiParameter::kModeNormal;
  mp.GUIAllowSteppedContinous = true;
  rig.SteppedMultiParametersContinuous = true;
  EXPECT_EQ(mp.Value.GetStepCount(), 0) << "stepped values shown continuously";
}

TEST_F(MultiParameterValueHooks, DisplayNamesJoinNameAndGroup) {
  ZMultiParameter& mp = rig.MP(0);
  const struct {
    const char* name;
    const char* group;
    const char* full;
    const char* brief;
  } cases[] = {
      {"", "Tone", "", ""},
      {"Drive", "", "Drive", "Drive"},
      {"Drive", "Tone", "Tone -> Drive", "Drive (Tone)"},
      {"*Hidden", "Tone", "Tone -> *Hidden", ""},
  };
  for (const auto& c : cases) {
    mp.Name = ZString::FromCString(c.name);
    mp.Group = ZString::FromCString(c.group);
    EXPECT_EQ(mp.Value.HasName(), c.name[0] != 0);
    EXPECT_EQ(mp.Value.GetDisplayName(true), ZString::FromCString(c.full)) << c.name;
    EXPECT_EQ(mp.Value.GetDisplayName(false), ZString::FromCString(c.brief)) << c.name;
  }
}

TEST_F(MultiParameterValueHooks, HelpTextsAreMarkup) {
  ZMultiParameter& mp = rig.MP(0);
  const struct {
    int32_t editorMode;
    const char* info;
    const char* help;
  } cases[] = {
      {0, "First line\nSecond line", "First line<p>Second line"},
      {0, "<b>Bold</b>\nkept", "<b>Bold</b>\nkept"},
      {ZMultiParameter::kEditorModeOrder, "A;B;C", ""},
      {ZMultiParameter::kEditorModeOrderBig, "A;B<i>Order</i>", "<i>Order</i>"},
  };
  for (const auto& c : cases) {
    mp.GUIEditorMode2 = c.editorMode;
    mp.Info = ZString::FromCString(c.info);
    EXPECT_EQ(mp.Value.GetHelpText(), ZString::FromCString(c.help)) << c.info;
  }
}

TEST_F(MultiParameterValueHooks, SettingTheSameValueAgainPostsNothing) {
  ZMultiParameter& mp = rig.MP(0);
  int32_t posted = 0;
  struct Counter : ZEventLinks {
    int32_t* count = nullptr;
    void OnPosted(ZParameterEvent*) { ++*count; }
  } counter;
  counter.count = &posted;
  mp.Value.OnChangePosted.AddListener(&counter, &Counter::OnPosted);
  EXPECT_TRUE(mp.Value.SetNormalized(0.3));
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(posted, 1);
  EXPECT_FALSE(mp.Value.SetNormalized(0.3 + 5e-9));
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(posted, 1);
  EXPECT_DOUBLE_EQ(mp.Value.GetValue().Get(), 0.3);
}

}  // namespace
