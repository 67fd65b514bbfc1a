#include "plugin/audioplugin/ZParameterLock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/ZVariant.h"
#include "io/ZXMLKey.h"
#include "plugin/audioplugin/ZPluginConfiguration.h"
#include "tests/plugin/audioplugin/ZAudioPluginStoreFixture.h"

using namespace storetest;

namespace {

ZParameterLock& LockOf(ZAudioPlugin& plugin) {
  auto* lock = dynamic_cast<ZParameterLock*>(plugin.ParameterLock.get());
  EXPECT_NE(lock, nullptr);
  return *lock;
}

void LoadText(ZAudioPlugin& plugin, const char* text) {
  ZXMLItem document;
  ZMemoryStream stream;
  stream.Write(text, static_cast<int64_t>(std::strlen(text)));
  stream.Seek(0, 0);
  document.LoadText(stream);
  LoadFrom(plugin, document);
}

class ParameterLockFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin.Initialize();
    plugin.gain.SetNormalized(0.9);
    plugin.mix.SetNormalized(0.1);
    StoreInto(plugin, state);  // gain 0.9, mix 0.1
    plugin.gain.SetNormalized(0.3);
    plugin.mix.SetNormalized(0.6);
  }

  StorePlugin plugin;
  ZXMLItem state{ZString("Root")};
};

TEST_F(ParameterLockFixture, LockedParametersKeepTheirValuesThroughALoad) {
  LoadText(plugin,
           "<R><ParamLock Enabled=\"1\"><Parameter ParameterName=\"Gain\"/>"
           "<Parameter ParameterName=\"Mix\" ParameterEnabled=\"0\"/></ParamLock></R>");
  ASSERT_TRUE(LockOf(plugin).Enabled);
  ASSERT_EQ(LockOf(plugin).GetLinks().Count(), 2);
  plugin.gain.SetNormalized(0.3);
  plugin.mix.SetNormalized(0.6);
  // A preset leaves the lock alone, so the locked values come back after it.
  state.SetFlags(ZXMLItem::kFlagPreset);
  LoadFrom(plugin, state);
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.3);
  EXPECT_DOUBLE_EQ(plugin.mix.GetNormalized(), 0.1);  // its link is switched off
  EXPECT_TRUE(LockOf(plugin).Enabled);
  // A host state replaces the lock as a whole: this one holds none.
  state.SetFlags(0);
  LoadFrom(plugin, state);
  EXPECT_FALSE(LockOf(plugin).Enabled);
  EXPECT_EQ(LockOf(plugin).GetLinks().Count(), 0);
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.9);
}

TEST_F(ParameterLockFixture, ALockEnabledByTheLoadItselfRestoresNothing) {
  LoadText(plugin, "<R Gain=\"0.5\"><ParamLock Enabled=\"1\">"
                   "<Parameter ParameterName=\"Gain\"/></ParamLock></R>");
  EXPECT_TRUE(LockOf(plugin).Enabled);
  EXPECT_NE(plugin.gain.GetNormalized(), 0.3);
}

TEST_F(ParameterLockFixture, NestedRemembersActOnceAndTheLockIsStoredWithItsLinks) {
  LoadText(plugin, "<R><ParamLock Enabled=\"1\"><Parameter ParameterName=\"Gain\"/></ParamLock></R>");
  ZParameterLock& lock = LockOf(plugin);
  plugin.gain.SetNormalized(0.3);
  lock.RememberValues();
  plugin.gain.SetNormalized(0.4);
  lock.RememberValues();  // inner: nothing new is taken
  plugin.gain.SetNormalized(0.8);
  lock.RestoreValues();   // inner: nothing is written back
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.8);
  lock.RestoreValues();
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.3);

  state.SetFlags(ZXMLItem::kFlagPreset);
  LoadFrom(plugin, state);
  EXPECT_EQ(lock.GetLinks().Count(), 1);
  ZXMLItem stored(ZString("Root"));
  StoreInto(plugin, stored);
  ZXMLItem* element = stored.FindSubItem(ZString("ParamLock"));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->SubItemCount(), 1);
}

TEST_F(ParameterLockFixture, APresetReplacesTheLinksWhole) {
  LoadText(plugin, "<R><ParamLock Enabled=\"1\"><Parameter ParameterName=\"Gain\"/></ParamLock></R>");
  ZParameterLock& lock = LockOf(plugin);
  ZXMLItem preset(ZString("Preset"));
  preset.AddSubItem(ZString("Parameter"))
      ->SetAttribute(ZXMLKey("ParameterName"), ZVariant(ZString("Mix")));
  preset.AddSubItem(ZString("Parameter"))
      ->SetAttribute(ZXMLKey("ParameterName"), ZVariant(ZString("Gain")));
  EXPECT_TRUE(lock.LoadPreset(preset));
  ASSERT_EQ(lock.GetLinks().Count(), 2);
  EXPECT_EQ(lock.GetLinks()[0]->GetParameterName(), ZString("Mix"));
  EXPECT_EQ(lock.GetLinks()[0]->GetTargetIndex(), plugin.mix.GetHostIndex());
  EXPECT_EQ(preset.SubItemCount(), 2);  // the node read stays as it was
  // A node without links leaves the lock without links; it stays on.
  EXPECT_TRUE(lock.LoadPreset(ZXMLItem(ZString("Preset"))));
  EXPECT_EQ(lock.GetLinks().Count(), 0);
  EXPECT_TRUE(lock.Enabled);
  lock.Clear();
  EXPECT_FALSE(lock.Enabled);
}

// The lock holds its target by host index; a rebuild that asks for it finds the target again by
// name after moving it, one that does not leaves the index as it was.
TEST_F(ParameterLockFixture, ARebuildThatResolvesLinksFollowsAMovedTarget) {
  LoadText(plugin, "<R><ParamLock Enabled=\"1\"><Parameter ParameterName=\"Mix\"/></ParamLock></R>");
  ASSERT_EQ(LockOf(plugin).GetLinks().Count(), 1);
  const ZParameterLink& link = *LockOf(plugin).GetLinks()[0];
  const int32_t before = plugin.mix.GetHostIndex();
  ASSERT_GT(before, 0);
  ASSERT_EQ(link.GetTargetIndex(), before);
  // Gain, listed before Mix, now goes behind every front entry.
  plugin.gain.SetFlagsA(plugin.gain.GetFlagsA() & ~ZParameterBase::kHostFirst);
  plugin.mix.SetFlagsA(plugin.mix.GetFlagsA() | ZParameterBase::kHostFirst);
  for (const bool resolveLinks : {false, true}) {
    plugin.ClearParameters();
    plugin.RebuildParameters(resolveLinks);
    const int32_t moved = plugin.mix.GetHostIndex();
    ASSERT_LT(moved, before);
    EXPECT_EQ(link.GetTargetIndex(), resolveLinks ? moved : before) << resolveLinks;
  }
}

}  // namespace

// The lock stores no ranges flag, so only the "ACM" option gives it its 24 range parameters;
// they edit the links' range values, which travel with the lock's element.
TEST(ZParameterLockRanges, OnlyTheACMOptionMakesTheRangeParametersAndTheyEditTheLinks) {
  const ZPluginOptions saved = ZPluginOptions::Global();
  ZPluginOptions::Global() = ZPluginOptions();
  {
    StorePlugin plain;
    plain.Initialize();
    EXPECT_EQ(LockOf(plain).GetSlotProxies(0), nullptr);
  }
  ZPluginOptions::Global().ACM = 1;
  const char* text = "<R><ParamLock Enabled=\"1\"><Parameter ParameterName=\"Gain\"/></ParamLock></R>";
  StorePlugin plugin;
  plugin.Initialize();
  LoadText(plugin, text);
  ZParameterLock& lock = LockOf(plugin);
  ASSERT_NE(lock.GetSlotProxies(0), nullptr);
  const char* const kinds[3] = {"Value", "MaxValue", "Range"};
  for (int32_t slot = 0; slot < ZParameterLinkOwner::kProxySlots; ++slot) {
    for (int32_t which = 0; which < 3; ++which) {
      const ZLinkParameterProxy& proxy = lock.GetSlotProxies(slot)->proxies[which];
      EXPECT_EQ(proxy.GetDisplayName().ToUtf8(),
                "Parameter " + std::to_string(slot + 1) + " " + kinds[which]);
      // The later records exist since a later version and stay out of the host's front.
      EXPECT_EQ(proxy.GetVersion() == ZParameterLinkOwner::kLaterSlotVersion, slot >= 4);
      if (slot >= 4) {
        EXPECT_EQ(proxy.GetFlagsA() & ZParameterBase::kHostFirst, 0);
      }
    }
  }
  ZLinkParameterProxy& value = lock.GetSlotProxies(0)->proxies[ZLinkParameterProxy::kValue];
  value.SetNormalized(0.25);
  ASSERT_EQ(lock.GetLinks().Count(), 1);
  EXPECT_NEAR(lock.GetLinks()[0]->Value().GetValue().Get(), 0.25, 1e-9);

  ZXMLItem stored(ZString("Root"));
  StoreInto(plugin, stored);
  StorePlugin fresh;
  fresh.Initialize();
  LoadFrom(fresh, stored);
  EXPECT_NEAR(LockOf(fresh).GetSlotProxies(0)->proxies[ZLinkParameterProxy::kValue].GetNormalized(),
              0.25, 1e-9);
  ZPluginOptions::Global() = saved;
}
