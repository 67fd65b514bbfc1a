#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ZTestPlugin.h"
#include "platform/WarningBox.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/base/ZHostParameterIndex.h"

namespace {

class ZHostParameterListTest : public ::testing::Test {
 protected:
  ZHostParameterListTest() {
    previous_ = platform::SetWarningBoxPresenter(
        [this](const std::string& text) { warnings.push_back(text); });
    auto owned = std::make_unique<ZTestPlugin>();
    plugin = owned.get();
    host.AttachPlugin(std::move(owned), "VST3");
  }
  ~ZHostParameterListTest() override { platform::SetWarningBoxPresenter(previous_); }

  std::vector<std::string> warnings;
  ZFakeHost host;
  ZTestPlugin* plugin = nullptr;

 private:
  platform::WarningBoxPresenter previous_;
};

TEST_F(ZHostParameterListTest, AutomatableEntriesComeFirstUnderTheirGroupPaths) {
  // Registration order: Gain, header "Band 1", Threshold, Hidden (not automatable), Release.
  ASSERT_EQ(plugin->GetParameterEntryCount(), 5);
  EXPECT_EQ(plugin->GetHostParameterCount(), 4);
  const char* expected[] = {"Gain", "Band 1 - Band 1", "Band 1 - Threshold", "Band 1 - Release",
                            "Band 1 - Hidden"};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(plugin->GetHostParameterName(i, true), ZString::FromCString(expected[i])) << i;
    EXPECT_EQ(plugin->GetParameterEntry(i).GetIndex(), i);
  }
  EXPECT_EQ(plugin->release.GetHostIndex(), 3);
  EXPECT_NE(plugin->hidden.GetFlagsA() & ZAudioPluginBase::kInHostList, 0);
}

TEST_F(ZHostParameterListTest, HostsSeeTheNameBeforeItsPath) {
  EXPECT_EQ(plugin->GetHostParameterName(2, false), ZString("Threshold (Band 1)"));
  EXPECT_EQ(plugin->GetHostParameterName(0, false), ZString("Gain"));
  EXPECT_EQ(plugin->GetHostParameterName(99, false), ZString());
}

TEST_F(ZHostParameterListTest, NamesJoinWithOneSeparator) {
  ZNumberParameter extra(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  extra.SetName("Threshold");
  const struct {
    const char* prefix;
    const char* name;
  } cases[] = {{"", "Threshold"},
               {"Saturation", "Saturation - Threshold"},
               {"Band 1 - ", "Band 1 - Threshold"}};
  for (const auto& c : cases) {
    const auto& entry = plugin->AddParameter(&extra, ZString::FromCString(c.prefix));
    EXPECT_STREQ(entry.GetHostName(), c.name);
  }
}

TEST_F(ZHostParameterListTest, LookupsAreExact) {
  EXPECT_EQ(plugin->FindParameterByName(""), 0);
  EXPECT_EQ(plugin->FindParameterByName("Band 1 - Threshold"), 2);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(plugin->FindParameterByName("band 1 - threshold"), -1);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "Parameter doesn't exist! Module 'Test Plugin', parameter 'band 1 - threshold'");
  // The old unbanded form is still found under "Band 1 ".
  EXPECT_EQ(plugin->FindParameterByName("- Release"), 3);
  EXPECT_EQ(plugin->FindParameterIndexByObject(&plugin->hidden), 4);
  ZNumberParameter stranger(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  EXPECT_EQ(plugin->FindParameterIndexByObject(&stranger), -1);
}

TEST_F(ZHostParameterListTest, VersionedParametersKeepTheLaterVersion) {
  ZNumberParameter extra(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  extra.SetName("Extra");
  extra.SetVersion(121100);
  plugin->AddVersionedParameter(&extra, {}, 73, -1, true);
  EXPECT_EQ(extra.GetVersion(), 121100);
  plugin->AddVersionedParameter(&extra, {}, 110000, 0, false);
  EXPECT_EQ(extra.GetVersion(), 110000);
  EXPECT_EQ(extra.GetFlagsA() & ZAudioPluginBase::kHostAutomatable, 0);
  plugin->AddVersionedParameter(&extra, {}, 110000, 1, true);
  EXPECT_NE(extra.GetFlagsA() & ZAudioPluginBase::kHostAutomatable, 0);
}

TEST_F(ZHostParameterListTest, EditsReachTheHostOnceAndOnlyWhenTheValueMoves) {
  plugin->OnParameterEdited(1, 0.25);
  plugin->OnParameterEdited(1, 0.25 + 1e-9);
  plugin->OnParameterEdited(4, 0.75);  // behind the host count: not sent
  ASSERT_EQ(host.automated.size(), 1u);
  EXPECT_EQ(host.automated[0].index, 1);
  EXPECT_EQ(host.automated[0].value, 0.25);
  EXPECT_EQ(plugin->GetParameterEntry(4).GetLastValue(), 0.75);
  plugin->LoadCounter().fetch_add(1);
  plugin->OnParameterEdited(1, 0.9);
  EXPECT_EQ(host.automated.size(), 1u);
}

TEST_F(ZHostParameterListTest, EditorEditsArriveThroughTheEntry) {
  plugin->gain.SetNormalized(0.5);
  plugin->gain.NotifyChanged(true, false, false);
  ASSERT_EQ(host.automated.size(), 1u);
  EXPECT_EQ(host.automated[0].index, 0);
}

TEST_F(ZHostParameterListTest, FingerprintTellsTheHostOnlyAboutRenames) {
  const ZString fingerprint = plugin->MakeParameterFingerprint();
  EXPECT_EQ(fingerprint.Length(), 32);
  plugin->UpdateParameterFingerprint(false);
  EXPECT_EQ(host.nameUpdates, 0);
  plugin->ClearParameters();
  plugin->threshold.SetName("Ceiling");
  plugin->RebuildParameters(true);
  plugin->UpdateParameterFingerprint(false);
  plugin->UpdateParameterFingerprint(false);
  EXPECT_EQ(host.nameUpdates, 1);
  EXPECT_NE(plugin->MakeParameterFingerprint(), fingerprint);
}

TEST(ZHostParameterIndex, HashAndBuckets) {
  // One-at-a-time hash, case folded: both spellings land in one bucket.
  EXPECT_EQ(detail::HostNameHash("Gain"), detail::HostNameHash("gain"));
  EXPECT_EQ(detail::HostNameHash(""), 0u);
  const struct {
    int32_t count;
    uint32_t buckets;
  } sizes[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}};
  for (const auto& s : sizes) EXPECT_EQ(detail::BucketCountFor(s.count), s.buckets);
}

TEST(ZHostParameterIndex, FindsEveryEntryAndTheEarlierOfTwoEqualNames) {
  // More names than one bucket each, so that buckets hold several and some none.
  std::vector<std::string> texts;
  for (int i = 0; i < 200; ++i) texts.push_back("Band " + std::to_string(i % 150) + " - Gain");
  std::vector<const char*> names;
  for (const std::string& text : texts) names.push_back(text.c_str());
  const auto nameAt = [&](int32_t i) { return names[size_t(i)]; };
  ZHostNameIndex byName;
  byName.Build(names);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(byName.Find(texts[size_t(i)], nameAt), i % 150) << i;
  EXPECT_EQ(byName.Find("Band 150 - Gain", nameAt), -1);
  EXPECT_EQ(byName.Find("band 1 - gain", nameAt), -1) << "case counts";
  // A stored name ends at its zero: neither a longer name nor one cut short matches it. One
  // name makes one bucket, so each query meets it.
  const std::vector<const char*> one{"Band 1 - Gain"};
  const auto oneAt = [&](int32_t i) { return one[size_t(i)]; };
  ZHostNameIndex single;
  single.Build(one);
  EXPECT_EQ(single.Find("Band 1 - Gain", oneAt), 0);
  EXPECT_EQ(single.Find(std::string_view("Band 1 - Gain\0", 14), oneAt), -1);
  EXPECT_EQ(single.Find("Band 1 - Gai", oneAt), -1);
  EXPECT_EQ(single.Find("Band 1 - Gainx", oneAt), -1);
  // Bytes above 127 order as unsigned in the build and in the lookup alike.
  std::vector<std::string> wide;
  for (int c = 0x21; c < 0x100; c += 3) wide.push_back(std::string("N") + char(c) + "x");
  std::vector<const char*> wideNames;
  for (const std::string& text : wide) wideNames.push_back(text.c_str());
  ZHostNameIndex byWideName;
  byWideName.Build(wideNames);
  for (size_t i = 0; i < wide.size(); ++i)
    EXPECT_EQ(byWideName.Find(wide[i], [&](int32_t k) { return wideNames[size_t(k)]; }),
              static_cast<int32_t>(i))
        << i;

  std::vector<int> objects(300);
  std::vector<const ZParameter*> parameters;
  for (int& object : objects) parameters.push_back(reinterpret_cast<const ZParameter*>(&object));
  // A parameter listed twice is found at its earlier entry.
  parameters.push_back(parameters[7]);
  const auto at = [&](int32_t i) { return parameters[size_t(i)]; };
  ZParameterObjectIndex byObject;
  byObject.Build(parameters);
  for (size_t i = 0; i + 1 < parameters.size(); ++i)
    EXPECT_EQ(byObject.Find(parameters[i], at), static_cast<int32_t>(i)) << i;
  EXPECT_EQ(byObject.Find(nullptr, at), -1);
  EXPECT_EQ(byObject.Find(reinterpret_cast<const ZParameter*>(&texts), at), -1);
  byObject.Clear();
  EXPECT_FALSE(byObject.IsBuilt());
  EXPECT_EQ(byObject.Find(parameters[0], at), -1);
}

TEST(ZAudioPluginBase, BusNames) {
  ZTestPlugin plugin;
  const struct {
    int32_t inputs, outputs, bus;
    const char* in;
    const char* out;
  } cases[] = {{1, 1, 0, "In", "Out"},
               {2, 2, 0, "In", "Out 1"},
               {2, 2, 1, "Sidechain", "Out 2"},
               {3, 1, 2, "In 3", "Out"},
               {3, 1, 0, "In 1", "Out"}};
  for (const auto& c : cases) {
    plugin.SetBusConfiguration(2, c.inputs, c.outputs);
    EXPECT_EQ(plugin.GetInputBusName(c.bus), ZString::FromCString(c.in));
    EXPECT_EQ(plugin.GetOutputBusName(c.bus), ZString::FromCString(c.out));
  }
}

}  // namespace
