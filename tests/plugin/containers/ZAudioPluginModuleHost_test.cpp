#include "plugin/containers/ZAudioPluginModuleHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/core/ZTempHome.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace {

using namespace containertest;


std::unique_ptr<ZModuleTypeEntry> Type(const char* shortName, const char* typeName,
                                       const char* instanceName) {
  return std::make_unique<ZModuleTypeEntry>(
      ZString::FromCString(shortName), ZString::FromCString(typeName),
      ZString::FromCString(instanceName), ZString("Group"), nullptr, 1, 1, false);
}

// The type name the lookup found, or "none".
std::string Found(const ZModuleTypeEntry* entry) {
  return entry != nullptr ? entry->TypeName.ToUtf8() : "none";
}

TEST(ZModuleTypeEntry, EmptyNamesTakeTheShortNameThenTheTypeName) {
  const ZModuleTypeEntry onlyShort(ZString("Limiter"), ZString(), ZString(), ZString("Dynamics"),
                                   nullptr, 1, 1, false);
  EXPECT_EQ(onlyShort.TypeName, ZString("Limiter"));
  EXPECT_EQ(onlyShort.DefaultInstanceName, ZString("Limiter"));
  const ZModuleTypeEntry typed(ZString("SatMB"), ZString("SaturatorMB"), ZString(),
                               ZString("Distortion"), nullptr, 2, 1, false);
  EXPECT_EQ(typed.DefaultInstanceName, ZString("SaturatorMB"));
}

TEST(ZModuleTypeEntry, ATypeWithoutItsModuleClassIsRefusedWithTheRegistrysError) {
  const ZModuleTypeEntry missing(ZString("Chorus"), ZString(), ZString(), ZString("Modulation"),
                                 nullptr, 1, 1, false);
  try {
    missing.CreatePlugin(Context("Host"));
    FAIL() << "a type without a factory made a module";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), ZString("Module type Chorus is not available in this build."));
    EXPECT_EQ(e.GetCode(), ZException::kServiceNotOffered);
  }
}

class ModuleHostFixture : public ::testing::Test {
 protected:
  ZAudioPluginModuleHost host{Context("Host")};
};

TEST_F(ModuleHostFixture, LookupComparesTypeNamesFirstThenShortAndInstanceNames) {
  EXPECT_EQ(host.FindModuleType(ZString("Eq")), nullptr) << "empty registry";
  host.AddModuleType(Type("Eq", "Equalizer", "Equalizer"));
  host.AddModuleType(Type("Dyn Eq", "DynamicsEq", "DynamicEq"));
  // An earlier entry's short name loses against a later entry's type name.
  host.AddModuleType(Type("X", "Eq", "Other"));
  const struct {
    const char* name;
    const char* found;
  } cases[] = {
      {"Eq", "Eq"},          {"eq", "Eq"},           {"DYNAMICSEQ", "DynamicsEq"},
      {"dyn eq", "DynamicsEq"}, {"dynamiceq", "DynamicsEq"}, {"other", "Eq"},
      {"Dyn", "none"},       {"", "none"},           {"Equalizer 1", "none"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Found(host.FindModuleType(ZString::FromCString(c.name))), c.found) << c.name;
}

TEST_F(ModuleHostFixture, AliasChainsResolveAndCyclesEndAfterOneStepPerType) {
  host.AddModuleType(Type("A1", "First", ""));
  host.AddModuleType(Type("C", "Target", ""));
  host.Aliases.Set(ZString("Self"), ZString("self"));
  host.Aliases.Set(ZString("ChainA"), ZString("ChainB"));
  host.Aliases.Set(ZString("ChainB"), ZString("target"));
  host.Aliases.Set(ZString("Loop1"), ZString("Loop2"));
  host.Aliases.Set(ZString("Loop2"), ZString("Loop3"));
  host.Aliases.Set(ZString("Loop3"), ZString("Loop2"));
  host.Aliases.Set(ZString("Far"), ZString("Far2"));
  host.Aliases.Set(ZString("Far2"), ZString("Far3"));
  host.Aliases.Set(ZString("Far3"), ZString("Target"));
  const struct {
    const char* name;
    const char* found;
  } cases[] = {
      {"First", "First"},   {"chaina", "Target"}, {"Self", "none"},
      {"Loop1", "none"},    {"Unknown", "none"},
      // Three steps are needed but the registry allows two.
      {"Far", "none"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Found(host.FindModuleTypeOrAlias(ZString::FromCString(c.name))), c.found) << c.name;
}

TEST_F(ModuleHostFixture, WithoutModulesTheHostEnumeratesNothingAndTakesEveryNote) {
  EXPECT_EQ(host.GetModuleCount(), 0);
  EXPECT_TRUE(host.AcceptsNote(0, ZMIDINoteEvent{}));
}

TEST_F(ModuleHostFixture, LoadMessagesJoinWithABlankLineUnderTheFirstTitle) {
  host.AddLoadMessage(ZString("Module not found: Foo"), ZString("Loading"));
  host.AddLoadMessage(ZString("Modular with incorrect settings."), ZString("Other"));
  const ZSharedSettings& report = host.GetSharedSettings();
  EXPECT_EQ(report.LoadMessages,
            ZString("Module not found: Foo\n\nModular with incorrect settings."));
  EXPECT_EQ(report.LoadMessagesTitle, ZString("Loading"));
}

}  // namespace
